// Without an X11 connection (the offscreen platform) the facility refuses
// every key and nothing breaks.

#include "hotkeys/hotkeys.h"
#include "ui/feedback_label.h"
#include "ui/hotkey.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

// Checks the hot key facility on a platform without an X11 connection, where every claim is
// refused and nothing fails. The layer's shared instance reports no support, no backends and
// returns 0 for claims, with or without modifiers. The ui-level registerHotKey refuses every key,
// even with null window and label, and releasing ids never handed out emits no feedback. The last
// slot shows that FeedbackLabel's signal reaches a spy when emitted, so the empty spy above means
// nothing fired.
class HotKeyOffscreenTest : public QObject {
    Q_OBJECT

private slots:
    // An X11 session without an X11 connection: the chain is empty.
    void theLayerHasNoBackend()
    {
        hotkeys::HotKeys* keys = hotkeys::HotKeys::instance();
        QVERIFY(keys);
        // instance() hands back the same object on every call.
        QCOMPARE(keys, hotkeys::HotKeys::instance());
        QVERIFY(!keys->supported());
        QCOMPARE(keys->backendNames(), QStringList());
        QCOMPARE(keys->claim(nullptr, {}, 32), 0);
        QCOMPARE(keys->claim(nullptr, hotkeys::Modifier::control, 'A'), 0);
    }

    void everyRegistrationIsRefused()
    {
        QVERIFY(!hotKeysSupported());
        QWidget window;
        auto* label = new FeedbackLabel(&window);
        QSignalSpy spy(label, &FeedbackLabel::feedback);
        QCOMPARE(registerHotKey(&window, label, 0, 32), 0);
        QCOMPARE(registerHotKey(&window, label, 0, 8), 0);
        QCOMPARE(registerHotKey(nullptr, nullptr, 0, 32), 0);
        // Neither 0 nor 1 was ever granted, so these releases must be ignored quietly.
        releaseHotKey(0);
        releaseHotKey(1);
        QCOMPARE(spy.count(), 0);
    }

    void feedbackIsAnOrdinarySignal()
    {
        FeedbackLabel label(QStringLiteral("caption"));
        QCOMPARE(label.text(), QStringLiteral("caption"));
        QSignalSpy spy(&label, &FeedbackLabel::feedback);
        emit label.feedback(7, 0);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0), (QList<QVariant>{7, 0}));
    }
};

QTEST_MAIN(HotKeyOffscreenTest)
#include "hotkey_offscreen_test.moc"
