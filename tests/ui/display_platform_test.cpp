// The platform the program asks Qt for in a Wayland session, and the line
// it logs when it runs through XWayland there. The real program on a real
// compositor: tests/e2e/wayland_scales.sh.

#include "ui/display.h"

#include <QTest>

using display::Running;
using display::Session;

// Exercises the plain functions display::platformFor and display::notice with hand-built Session
// and Running values. No display server is needed, hence QTEST_GUILESS_MAIN.
class DisplayPlatformTest : public QObject {
    Q_OBJECT

private slots:
    void platformFor_data();
    void platformFor();
    void noticeSaysWhy_data();
    void noticeSaysWhy();
    void noNoticeWhereTheScaleIsDrawn_data();
    void noNoticeWhereTheScaleIsDrawn();
};

void DisplayPlatformTest::platformFor_data()
{
    // wayland and x11 say which sessions are present, asked says the user chose a platform, and
    // minor is the Qt 6 minor version. An empty expected value means the program sets no platform.
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<bool>("x11");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QByteArray>("expected");
    // Qt 6.5 and later: native, XWayland only as Qt's own fallback.
    QTest::newRow("Qt 6.8, Wayland and XWayland") << true << true << false << 8 << QByteArray("wayland;xcb");
    QTest::newRow("Qt 6.5, Wayland alone") << true << false << false << 5 << QByteArray("wayland;xcb");
    // Qt 6.4: XWayland, which draws no worse and keeps the X11 key grabs.
    QTest::newRow("Qt 6.4, Wayland and XWayland") << true << true << false << 4 << QByteArray("xcb");
    // Without XWayland there is no xcb to fall back on, so Qt 6.4 gets no choice from the program.
    QTest::newRow("Qt 6.4, Wayland alone") << true << false << false << 4 << QByteArray();
    // The user's choice and X11 sessions are left alone.
    QTest::newRow("Qt 6.8, platform asked for") << true << true << true << 8 << QByteArray();
    QTest::newRow("Qt 6.4, platform asked for") << true << true << true << 4 << QByteArray();
    QTest::newRow("Qt 6.8, X11 session") << false << true << false << 8 << QByteArray();
    QTest::newRow("Qt 6.4, X11 session") << false << true << false << 4 << QByteArray();
}

void DisplayPlatformTest::platformFor()
{
    QFETCH(bool, wayland);
    QFETCH(bool, x11);
    QFETCH(bool, asked);
    QFETCH(int, minor);
    QFETCH(QByteArray, expected);
    // The fields are given in order: Wayland session, X11 present, platform asked for, Qt major 6,
    // and the row's minor version.
    Session session{wayland, x11, asked, 6, minor};
    QCOMPARE(display::platformFor(session), expected);
    // The same session is checked again as Qt 7.0. Every unasked Wayland session must then get
    // "wayland;xcb", so the version test cannot look at the minor number alone.
    session.qtMajor = 7;
    session.qtMinor = 0;
    if (wayland && !asked) QCOMPARE(display::platformFor(session), QByteArray("wayland;xcb"));
}

void DisplayPlatformTest::noticeSaysWhy_data()
{
    QTest::addColumn<QByteArray>("asked");
    QTest::addColumn<bool>("plugin");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("why");
    QTest::newRow("xcb asked for") << QByteArray("xcb") << true << 8
                                   << QStringLiteral("QT_QPA_PLATFORM=xcb asks for it");
    QTest::newRow("Qt 6.4") << QByteArray() << true << 4
                            << QStringLiteral("Qt 6.4 cannot draw a native window at a fractional scale");
    QTest::newRow("no plugin") << QByteArray() << false << 8
                               << QStringLiteral("Qt's Wayland plugin is not installed (package qt6-wayland)");
    QTest::newRow("wayland asked, no plugin")
        << QByteArray("wayland;xcb") << false << 8 << QStringLiteral("Qt's Wayland plugin is not installed");
    QTest::newRow("plugin failed") << QByteArray() << true << 8
                                   << QStringLiteral("Qt's Wayland plugin could not connect to the compositor");
}

void DisplayPlatformTest::noticeSaysWhy()
{
    QFETCH(QByteArray, asked);
    QFETCH(bool, plugin);
    QFETCH(int, minor);
    QFETCH(QString, why);
    // Running here is a Wayland session on xcb. The line must be a single line that starts with
    // the fixed prefix and carries the row's reason and the scanning warning.
    const QString line = display::notice(Running{true, QStringLiteral("xcb"), asked, plugin, 6, minor});
    QVERIFY2(line.startsWith(QStringLiteral("running through XWayland in a Wayland session: ")), qPrintable(line));
    QVERIFY2(line.contains(why), qPrintable(line));
    QVERIFY2(line.contains(QStringLiteral("long barcodes may not scan")), qPrintable(line));
    QVERIFY2(!line.contains(QLatin1Char('\n')), qPrintable(line));
}

void DisplayPlatformTest::noNoticeWhereTheScaleIsDrawn_data()
{
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<QString>("platform");
    QTest::newRow("native Wayland") << true << QStringLiteral("wayland");
    QTest::newRow("X11 session") << false << QStringLiteral("xcb");
    QTest::newRow("offscreen in a Wayland session") << true << QStringLiteral("offscreen");
}

void DisplayPlatformTest::noNoticeWhereTheScaleIsDrawn()
{
    QFETCH(bool, wayland);
    QFETCH(QString, platform);
    // Each row is checked under Qt 6.4 and 6.8 with no plugin. An empty string means nothing is
    // logged, and that holds for every case other than xcb in a Wayland session.
    for (int minor : {4, 8})
        QCOMPARE(display::notice(Running{wayland, platform, QByteArray(), false, 6, minor}), QString());
}

QTEST_GUILESS_MAIN(DisplayPlatformTest)
#include "display_platform_test.moc"
