// Global shortcuts through the desktop portal. Every call of the portal
// answers through a Request object whose Response signal carries the
// outcome; the path of that object is known before the call, so the
// subscription is made first and no answer can slip by.

#include "hotkeys/portal_backend.h"

#include "hotkeys/backends.h"
#include "hotkeys/keymap.h"
#include "hotkeys/log.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWindow>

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

template <typename Keys>
QList<PortalShortcut> shortcutList(const Keys& keys)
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

namespace hotkeys {

namespace {

// Calls of the portal that are no answer through a Request: registering
// and the version, closing a session.
constexpr int callTimeoutMs = 5000;

template <typename Keys>
bool sameKeys(const Keys& a, const Keys& b)
{
    if (a.size() != b.size()) return false;
    for (const auto& [id, key] : a)
        if (b.find(id) == b.end()) return false;
    return true;
}

}  // namespace

PortalBackend::PortalBackend()
{
    registerTypes();
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
                SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    watcher_ = new QDBusServiceWatcher(portalService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this, &PortalBackend::onOwnerChanged);
    ask();
}

// The frontend closes the sessions of a connection that goes away.
PortalBackend::~PortalBackend() = default;

void PortalBackend::ask()
{
    // A program outside a sandbox names itself to the portal before anything
    // else; frontends that do not know the call answer an error, which
    // changes nothing. Then the version of the interface tells whether the
    // portal offers global shortcuts at all. Nothing is waited for: the
    // answers come through the event loop.
    portal_ = Portal::asking;
    const int epoch = ++asks_;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage registration = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.host.portal.Registry"), QStringLiteral("Register"));
    registration << QString::fromLatin1(appId) << QVariantMap();
    auto* registered = new QDBusPendingCallWatcher(bus.asyncCall(registration, callTimeoutMs), this);
    connect(registered, &QDBusPendingCallWatcher::finished, this, [this, epoch](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        if (epoch != asks_) return;
        QDBusMessage get = QDBusMessage::createMethodCall(
            portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << shortcutsInterface << QStringLiteral("version");
        auto* version = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(get, callTimeoutMs), this);
        connect(version, &QDBusPendingCallWatcher::finished, this, [this, epoch](QDBusPendingCallWatcher* answer) {
            answer->deleteLater();
            if (epoch != asks_) return;
            const QDBusPendingReply<QDBusVariant> reply = *answer;
            if (!reply.isError() && reply.value().variant().toUInt() >= 1) {
                qCInfo(hotkeysLog, "portal: offers global shortcuts");
                portal_ = Portal::offers;
                scheduleSync();
                emit available();
                return;
            }
            qCInfo(hotkeysLog, "portal: offers no global shortcuts (%s)",
                   reply.isError() ? qPrintable(reply.error().message()) : "version 0");
            portal_ = Portal::lacks;
            refuse(std::exchange(wanted_, {}));
        });
    });
}

void PortalBackend::onOwnerChanged(const QString&, const QString& oldOwner, const QString& newOwner)
{
    if (!oldOwner.isEmpty()) {
        // The frontend went away, and every session with it.
        qCInfo(hotkeysLog, "portal: the frontend has gone");
        portal_ = Portal::lacks;
        sessionGone();
    }
    if (!newOwner.isEmpty()) {
        qCInfo(hotkeysLog, "portal: a frontend is on the bus");
        ask();
    }
}

Answer PortalBackend::claim(QWindow* owner, int modifierCode, int keyCode)
{
    const std::string trigger = shortcutTriggerFor(modifierCode, keyCode);
    if (trigger.empty() || portal_ == Portal::lacks) return Answer::refused;
    wanted_[trigger] = {modifierCode, keyCode, owner};
    scheduleSync();
    return Answer::pending;
}

void PortalBackend::release(int modifierCode, int keyCode)
{
    if (wanted_.erase(shortcutTriggerFor(modifierCode, keyCode)) != 0) scheduleSync();
}

void PortalBackend::scheduleSync()
{
    // A file load releases both keys and claims them again at once; the
    // session is only looked at once that is over.
    if (syncScheduled_) return;
    syncScheduled_ = true;
    QTimer::singleShot(0, this, &PortalBackend::sync);
}

void PortalBackend::sync()
{
    syncScheduled_ = false;
    if (portal_ != Portal::offers) return;
    switch (state_) {
    case State::closing:
    case State::binding: return;  // looked at again once the desktop has answered
    case State::bound:
        if (sameKeys(wanted_, requested_)) {
            // Claimed again while bound: held already.
            for (const auto& [id, key] : wanted_) emit bound(key.modifierCode, key.keyCode);
            return;
        }
        // A session binds once: other keys need a new one.
        closeSession();
        return;
    case State::idle: break;
    }
    if (!wanted_.empty()) createSession();
}

void PortalBackend::request(const QString& method, const QVariantList& arguments, QVariantMap options,
                            std::function<void(uint, const QVariantMap&)> onResponse)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString token = QStringLiteral("quobix%1").arg(++requests_);
    const QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    const int epoch = epoch_;
    auto* pending = new PendingRequest(
        path,
        [this, epoch, onResponse = std::move(onResponse)](uint response, const QVariantMap& results) {
            if (epoch == epoch_) onResponse(response, results);
        },
        this);
    // A frontend that goes away answers none of its requests.
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, pending, &QObject::deleteLater);

    options.insert(QStringLiteral("handle_token"), token);
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, method);
    call.setArguments(QVariantList(arguments) << options);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, pending, [pending, path](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            qCWarning(hotkeysLog, "portal: %s", qPrintable(reply.error().message()));
            pending->fail();
        } else if (reply.value().path() != path) {
            pending->follow(reply.value().path());
        }
    });
}

QString PortalBackend::parentWindow() const
{
    // The window of the first key that has one, as the portal names an X11
    // window; a native Wayland window would need an exported handle.
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return {};
    for (const auto& [id, key] : requested_)
        if (key.owner && key.owner->handle()) return QStringLiteral("x11:%1").arg(key.owner->winId(), 0, 16);
    return {};
}

void PortalBackend::createSession()
{
    state_ = State::binding;
    requested_ = wanted_;
    // Some desktops read the shortcuts from here, the others from
    // BindShortcuts: they go in both.
    const QVariantMap options{{QStringLiteral("session_handle_token"), sessionToken},
                              {QStringLiteral("shortcuts"), QVariant::fromValue(shortcutList(requested_))}};
    request(QStringLiteral("CreateSession"), {}, options, [this](uint response, const QVariantMap& results) {
        // A string, though it names an object.
        const QVariant handle = results.value(QStringLiteral("session_handle"));
        session_ = response != 0                                         ? QString()
                   : handle.userType() == qMetaTypeId<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                                         : handle.toString();
        if (session_.isEmpty()) {
            qCInfo(hotkeysLog, "portal: no session (response %u)", response);
            state_ = State::idle;
            refuse(std::exchange(requested_, {}));
            scheduleSync();
            return;
        }
        QDBusConnection::sessionBus().connect(portalService, session_, sessionInterface, QStringLiteral("Closed"), this,
                                              SLOT(onClosed()));
        bind();
    });
}

void PortalBackend::bind()
{
    const QVariantList arguments{QVariant::fromValue(QDBusObjectPath(session_)),
                                 QVariant::fromValue(shortcutList(requested_)), parentWindow()};
    request(QStringLiteral("BindShortcuts"), arguments, {}, [this](uint response, const QVariantMap& results) {
        // A desktop may answer yes and bind nothing: only the list counts.
        const QStringList boundList = response == 0 ? boundIds(results) : QStringList();
        Keys refusedKeys;
        for (auto key = requested_.begin(); key != requested_.end();) {
            if (boundList.contains(QString::fromStdString(key->first))) {
                ++key;
                continue;
            }
            refusedKeys.insert(*key);
            key = requested_.erase(key);
        }
        qCInfo(hotkeysLog, "portal: bound %d of %d keys (response %u)", static_cast<int>(requested_.size()),
               static_cast<int>(requested_.size() + refusedKeys.size()), response);
        if (requested_.empty()) {
            // Refused once the desktop holds none of them any more.
            closeSession([this, refusedKeys] { refuse(refusedKeys); });
            return;
        }
        state_ = State::bound;
        for (const auto& [id, key] : requested_)
            if (wanted_.find(id) != wanted_.end()) emit bound(key.modifierCode, key.keyCode);
        scheduleSync();
        refuse(refusedKeys);
    });
}

void PortalBackend::closeSession(std::function<void()> then)
{
    if (session_.isEmpty()) {
        state_ = State::idle;
        if (then) then();
        scheduleSync();
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.disconnect(portalService, session_, sessionInterface, QStringLiteral("Closed"), this, SLOT(onClosed()));
    // Not waited for; the next session, made with the same token, is asked
    // for only once this one is closed.
    state_ = State::closing;
    const int epoch = epoch_;
    const QDBusMessage close =
        QDBusMessage::createMethodCall(portalService, session_, sessionInterface, QStringLiteral("Close"));
    auto* closing = new QDBusPendingCallWatcher(bus.asyncCall(close, callTimeoutMs), this);
    connect(closing, &QDBusPendingCallWatcher::finished, this,
            [this, epoch, then = std::move(then)](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                if (epoch != epoch_) return;
                session_.clear();
                requested_.clear();
                state_ = State::idle;
                if (then) then();
                scheduleSync();
            });
}

void PortalBackend::onClosed()
{
    qCInfo(hotkeysLog, "portal: the desktop closed the session");
    sessionGone();
}

void PortalBackend::sessionGone()
{
    ++epoch_;
    if (!session_.isEmpty())
        QDBusConnection::sessionBus().disconnect(portalService, session_, sessionInterface, QStringLiteral("Closed"),
                                                 this, SLOT(onClosed()));
    session_.clear();
    requested_.clear();
    state_ = State::idle;
    // Every key goes on down the chain at once; they are asked for again
    // when the portal is back.
    refuse(std::exchange(wanted_, {}));
}

void PortalBackend::refuse(const Keys& keys)
{
    for (const auto& [id, key] : keys) {
        wanted_.erase(id);
        emit refused(key.modifierCode, key.keyCode);
    }
}

void PortalBackend::onActivated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong,
                                const QVariantMap&)
{
    // The frontend sends every session's activations to every connection.
    if (state_ != State::bound || session.path() != session_) return;
    const auto key = requested_.find(shortcutId.toStdString());
    if (key != requested_.end() && wanted_.find(key->first) != wanted_.end())
        emit pressed(key->second.modifierCode, key->second.keyCode);
}

std::unique_ptr<Backend> openPortalBackend()
{
    if (!QDBusConnection::sessionBus().isConnected()) return nullptr;
    return std::make_unique<PortalBackend>();
}

}  // namespace hotkeys

#include "portal_backend.moc"
