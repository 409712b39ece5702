#pragma once

#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>

// The hooks of the test desktop (shortcuts_backend.py) on the private bus:
// what it answers, what it does at once, and the log of what reached it.
class TestDesktop {
public:
    // The answer to the next bind: "grant", "refuse", "empty", ...
    void setAnswer(const QString& answer) { hooks_.call(QStringLiteral("SetAnswer"), answer); }

    // Activates a shortcut in every session bound to it; how many there were,
    // or -1 when the desktop did not answer.
    int press(const QString& shortcut)
    {
        const QDBusReply<int> hits = hooks_.call(QStringLiteral("Press"), shortcut);
        return hits.isValid() ? hits.value() : -1;
    }

    void activateIn(const QString& session, const QString& shortcut)
    {
        hooks_.call(QStringLiteral("ActivateIn"), QVariant::fromValue(QDBusObjectPath(session)), shortcut);
    }

    // Closes every session from the desktop's side; how many, or -1.
    int closeSessions()
    {
        const QDBusReply<int> closed = hooks_.call(QStringLiteral("CloseSessions"));
        return closed.isValid() ? closed.value() : -1;
    }

    // Every call of one kind that reached the desktop, oldest first.
    QList<QJsonObject> calls(const QString& name)
    {
        const QDBusReply<QString> log = hooks_.call(QStringLiteral("Log"));
        QList<QJsonObject> found;
        for (const QJsonValue& entry : QJsonDocument::fromJson(log.value().toUtf8()).array())
            if (entry[QStringLiteral("call")].toString() == name) found.append(entry.toObject());
        return found;
    }

private:
    QDBusInterface hooks_{QStringLiteral("org.freedesktop.impl.portal.desktop.quobixtest"),
                          QStringLiteral("/org/quobix/PortalTest"), QStringLiteral("org.quobix.PortalTest")};
};
