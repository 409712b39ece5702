#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

class QDBusObjectPath;

// Global shortcuts through the desktop portal (org.freedesktop.portal.
// GlobalShortcuts), for Wayland sessions, where no program may grab keys
// itself. The portal binds the keys of a whole session at once and answers
// later, so claims and releases only change the keys wanted; the session
// follows them from the event loop, closing the old one when the wanted keys
// change and opening one with the new keys.
class PortalHotKeys : public QObject {
    Q_OBJECT

public:
    // The app id under which the program registers with the portal; the
    // desktop file carries the same name.
    static constexpr const char* appId = "org.quobix7.Barcode";

    // Whether this is a Wayland session whose portal offers global
    // shortcuts (its version property is 1 or more). Asked once per process.
    static bool available();

    explicit PortalHotKeys(QObject* parent = nullptr);
    ~PortalHotKeys() override;

    // Wants the key; false when the key has no shortcut trigger.
    bool claim(int modifierCode, int keyCode);
    void release(int modifierCode, int keyCode);

signals:
    // A press of a bound key, as the desktop reports it.
    void pressed(int modifierCode, int keyCode);
    // The desktop or the user refused the key, or the bind bound none of
    // the keys asked for. The key is no longer wanted.
    void refused(int modifierCode, int keyCode);

private slots:
    void onActivated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong timestamp,
                     const QVariantMap& options);

private:
    enum class State { idle, binding, bound };
    using Key = std::pair<int, int>;  // modifier code, key code

    void scheduleSync();
    void sync();
    void createSession();
    void bind();
    void closeSession();
    void refuse();
    QString request(const QString& method, const QVariantList& arguments, QVariantMap options,
                    std::function<void(uint response, const QVariantMap& results)> onResponse);

    std::map<std::string, Key> wanted_;     // shortcut id -> key
    std::map<std::string, Key> requested_;  // what the session in hand was made for
    State state_ = State::idle;
    QString session_;
    bool syncScheduled_ = false;
    int requests_ = 0;
};
