#pragma once

#include "hotkeys/backend.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <string>

class QDBusObjectPath;
class QDBusServiceWatcher;
class QWindow;

namespace hotkeys {

// Global shortcuts through the desktop portal (org.freedesktop.portal.
// GlobalShortcuts), for Wayland sessions, where no program may grab keys
// itself. Nothing here waits for the bus: whether the portal offers global
// shortcuts is asked in the background, and the portal binds the keys of a
// whole session at once and answers later. So claims only change the keys
// wanted; the session follows them from the event loop, closing the old
// one when the wanted keys change and opening one with the new keys.
//
// The portal's bus name and the session's Closed signal are watched: when
// the session ends under the program, every key is refused (the facility
// hands it on down the chain); when the portal is back, available() asks
// for them again.
class PortalBackend : public Backend {
    Q_OBJECT

public:
    // The app id under which the program registers with the portal; the
    // desktop file carries the same name.
    static constexpr const char* appId = "org.quobix7.Barcode";

    PortalBackend();
    ~PortalBackend() override;

    QString name() const override { return QStringLiteral("portal"); }
    Answer claim(QWindow* owner, int modifierCode, int keyCode) override;
    void release(int modifierCode, int keyCode) override;

private slots:
    void onActivated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong timestamp,
                     const QVariantMap& options);
    void onClosed();

private:
    // Whether the portal on the bus offers global shortcuts.
    enum class Portal { asking, offers, lacks };
    // The session: none, being closed, being made and bound, bound.
    enum class State { idle, closing, binding, bound };
    struct Wanted {
        int modifierCode;
        int keyCode;
        QPointer<QWindow> owner;
    };
    using Keys = std::map<std::string, Wanted>;  // shortcut id -> key

    void ask();
    void onOwnerChanged(const QString& service, const QString& oldOwner, const QString& newOwner);
    void scheduleSync();
    void sync();
    void createSession();
    void bind();
    // Closes the session in hand, then runs then.
    void closeSession(std::function<void()> then = {});
    void sessionGone();
    void refuse(const Keys& keys);
    QString parentWindow() const;
    void request(const QString& method, const QVariantList& arguments, QVariantMap options,
                 std::function<void(uint response, const QVariantMap& results)> onResponse);

    Portal portal_ = Portal::asking;
    State state_ = State::idle;
    Keys wanted_;
    Keys requested_;  // what the session in hand was made for
    QString session_;
    bool syncScheduled_ = false;
    int requests_ = 0;
    // Grows whenever the session is lost: answers to requests of an earlier
    // one are ignored.
    int epoch_ = 0;
    // Grows with every question whether the portal offers global shortcuts.
    int asks_ = 0;
    QDBusServiceWatcher* watcher_ = nullptr;
};

}  // namespace hotkeys
