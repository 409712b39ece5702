// Global shortcuts through the desktop portal. Every call of the portal
// answers through a Request object whose Response signal carries the
// outcome; the path of that object is known before the call, so the
// subscription is made first and no answer can slip by.

#include "ui/hotkey_portal.h"

#include "ui/hotkey_backends.h"
#include "ui/hotkey_keymap.h"
#include "ui/hotkey_platform.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusVariant>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <optional>
#include <utility>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// Desktops that name their shortcut group after the app id and the session
// token keep an old group's keys; a token that is new every run would leave
// the new group unbound. So the token is always the same.
const QString sessionToken = QStringLiteral("quobix7_barcode");

// One shortcut as the portal carries it: (id, {description, preferred_trigger}).
struct PortalShortcut {
    QString id;
    QVariantMap options;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.options;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.options;
    argument.endStructure();
    return argument;
}

}  // namespace

Q_DECLARE_METATYPE(PortalShortcut)

namespace {

void registerTypes()
{
    // Without the first, connecting a signal to a slot that takes an object
    // path fails without a word.
    qRegisterMetaType<QDBusObjectPath>();
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
}

QList<PortalShortcut> shortcutList(const std::map<std::string, std::pair<int, int>>& keys)
{
    QList<PortalShortcut> list;
    for (const auto& [id, key] : keys) {
        const QString trigger = QString::fromStdString(id);
        list.append(
            {trigger, {{QStringLiteral("description"), trigger}, {QStringLiteral("preferred_trigger"), trigger}}});
    }
    return list;
}

// The ids of the shortcuts a desktop says it bound.
QStringList boundIds(const QVariantMap& results)
{
    QStringList ids;
    const QVariant value = results.value(QStringLiteral("shortcuts"));
    if (!value.canConvert<QDBusArgument>()) return ids;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QStringLiteral("a(sa{sv})")) return ids;
    QList<PortalShortcut> shortcuts;
    argument >> shortcuts;
    for (const PortalShortcut& shortcut : shortcuts) ids.append(shortcut.id);
    return ids;
}

// Waits for the Response of one request and hands it on once.
class PendingRequest : public QObject {
    Q_OBJECT

public:
    PendingRequest(QString path, std::function<void(uint, const QVariantMap&)> onResponse, QObject* parent)
        : QObject(parent),
          path_(std::move(path)),
          onResponse_(std::move(onResponse))
    {
        follow(path_);
    }

    // An old frontend may answer with a handle other than the one foreseen.
    void follow(const QString& path)
    {
        QDBusConnection::sessionBus().connect(portalService, path, requestInterface, QStringLiteral("Response"), this,
                                              SLOT(onResponse(uint, QVariantMap)));
    }

    void fail() { finish(2, {}); }

public slots:
    void onResponse(uint response, const QVariantMap& results) { finish(response, results); }

private:
    void finish(uint response, const QVariantMap& results)
    {
        if (!onResponse_) return;
        auto onResponse = std::move(onResponse_);
        onResponse_ = nullptr;
        QDBusConnection::sessionBus().disconnect(portalService, path_, requestInterface, QStringLiteral("Response"),
                                                 this, SLOT(onResponse(uint, QVariantMap)));
        deleteLater();
        onResponse(response, results);
    }

    QString path_;
    std::function<void(uint, const QVariantMap&)> onResponse_;
};

}  // namespace

bool PortalHotKeys::available()
{
    static std::optional<bool> answer;
    if (answer) return *answer;
    answer = false;
    const bool wayland = !qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty() ||
                         qEnvironmentVariable("XDG_SESSION_TYPE") == QStringLiteral("wayland");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!wayland || !bus.isConnected()) return false;

    // A program outside a sandbox names itself to the portal before anything
    // else; frontends that do not know the call answer an error, which
    // changes nothing.
    QDBusMessage registration = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.host.portal.Registry"), QStringLiteral("Register"));
    registration << QString::fromLatin1(appId) << QVariantMap();
    bus.call(registration, QDBus::Block, 2000);

    QDBusMessage get = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << shortcutsInterface << QStringLiteral("version");
    const QDBusReply<QDBusVariant> version = bus.call(get, QDBus::Block, 3000);
    answer = version.isValid() && version.value().variant().toUInt() >= 1;
    return *answer;
}

PortalHotKeys::PortalHotKeys(QObject* parent) : QObject(parent)
{
    registerTypes();
    QDBusConnection::sessionBus().connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"),
                                          this, SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
}

// The frontend closes the sessions of a connection that goes away.
PortalHotKeys::~PortalHotKeys() = default;

bool PortalHotKeys::claim(int modifierCode, int keyCode)
{
    const std::string trigger = shortcutTriggerFor(modifierCode, keyCode);
    if (trigger.empty()) return false;
    wanted_[trigger] = {modifierCode, keyCode};
    scheduleSync();
    return true;
}

void PortalHotKeys::release(int modifierCode, int keyCode)
{
    if (wanted_.erase(shortcutTriggerFor(modifierCode, keyCode)) != 0) scheduleSync();
}

void PortalHotKeys::scheduleSync()
{
    // A file load releases both keys and claims them again at once; the
    // session is only looked at once that is over.
    if (syncScheduled_) return;
    syncScheduled_ = true;
    QTimer::singleShot(0, this, &PortalHotKeys::sync);
}

void PortalHotKeys::sync()
{
    syncScheduled_ = false;
    switch (state_) {
    case State::binding: return;  // looked at again once the desktop has answered
    case State::bound:
        if (wanted_ == requested_) return;
        // A session binds once: other keys need a new one.
        closeSession();
        state_ = State::idle;
        break;
    case State::idle: break;
    }
    if (!wanted_.empty()) createSession();
}

QString PortalHotKeys::request(const QString& method, const QVariantList& arguments, QVariantMap options,
                               std::function<void(uint, const QVariantMap&)> onResponse)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString token = QStringLiteral("quobix%1").arg(++requests_);
    const QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    auto* pending = new PendingRequest(path, std::move(onResponse), this);

    options.insert(QStringLiteral("handle_token"), token);
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, method);
    call.setArguments(QVariantList(arguments) << options);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, pending, [pending, path](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            qWarning("Global shortcuts: %s", qPrintable(reply.error().message()));
            pending->fail();
        } else if (reply.value().path() != path) {
            pending->follow(reply.value().path());
        }
    });
    return path;
}

void PortalHotKeys::createSession()
{
    state_ = State::binding;
    requested_ = wanted_;
    // Some desktops read the shortcuts from here, the others from
    // BindShortcuts: they go in both.
    const QVariantMap options{{QStringLiteral("session_handle_token"), sessionToken},
                              {QStringLiteral("shortcuts"), QVariant::fromValue(shortcutList(requested_))}};
    request(QStringLiteral("CreateSession"), {}, options, [this](uint response, const QVariantMap& results) {
        if (response != 0) return refuse();
        // A string, though it names an object.
        const QVariant handle = results.value(QStringLiteral("session_handle"));
        session_ = handle.userType() == qMetaTypeId<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                                       : handle.toString();
        if (session_.isEmpty()) return refuse();
        bind();
    });
}

void PortalHotKeys::bind()
{
    const QVariantList arguments{QVariant::fromValue(QDBusObjectPath(session_)),
                                 QVariant::fromValue(shortcutList(requested_)), QString()};
    request(QStringLiteral("BindShortcuts"), arguments, {}, [this](uint response, const QVariantMap& results) {
        if (response != 0) return refuse();
        // A desktop may answer yes and bind nothing: only the list counts.
        const QStringList bound = boundIds(results);
        bool any = false;
        for (const auto& [id, key] : requested_) any = any || bound.contains(QString::fromStdString(id));
        if (!any) return refuse();
        state_ = State::bound;
        scheduleSync();
    });
}

void PortalHotKeys::closeSession()
{
    if (session_.isEmpty()) return;
    // Waited for, so that the next session with the same token is made
    // after this one is gone.
    const QDBusMessage close =
        QDBusMessage::createMethodCall(portalService, session_, sessionInterface, QStringLiteral("Close"));
    QDBusConnection::sessionBus().call(close, QDBus::Block, 2000);
    session_.clear();
}

void PortalHotKeys::refuse()
{
    closeSession();
    state_ = State::idle;
    // The refused keys are no longer wanted, so they are not asked for
    // again (and the user asked again) until they are claimed anew.
    const auto refusedKeys = std::exchange(requested_, {});
    for (const auto& [id, key] : refusedKeys) {
        const auto wanted = wanted_.find(id);
        if (wanted == wanted_.end()) continue;
        wanted_.erase(wanted);
        emit refused(key.first, key.second);
    }
    scheduleSync();
}

void PortalHotKeys::onActivated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong,
                                const QVariantMap&)
{
    // The frontend sends every session's activations to every connection.
    if (state_ != State::bound || session.path() != session_) return;
    const auto key = requested_.find(shortcutId.toStdString());
    if (key != requested_.end()) emit pressed(key->second.first, key->second.second);
}

namespace {

// The backend of the running application, made at its first claim.
QPointer<PortalHotKeys> backend;

PortalHotKeys* currentBackend()
{
    if (backend) return backend;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return nullptr;
    backend = new PortalHotKeys(application);
    QObject::connect(backend, &PortalHotKeys::pressed, backend, &hotkeys::pressed);
    QObject::connect(backend, &PortalHotKeys::refused, backend, &hotkeys::refused);
    return backend;
}

}  // namespace

bool hotkeys::portal::supported() { return PortalHotKeys::available(); }

bool hotkeys::portal::claim(QWidget*, int modifierCode, int keyCode)
{
    PortalHotKeys* portal = currentBackend();
    return portal && portal->claim(modifierCode, keyCode);
}

void hotkeys::portal::release(int modifierCode, int keyCode)
{
    if (backend) backend->release(modifierCode, keyCode);
}

#include "hotkey_portal.moc"
