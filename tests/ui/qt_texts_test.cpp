// Qt's own texts around the program's: the buttons of the message boxes and
// of the open-file dialog read Chinese once Qt's translation is installed,
// and stay Qt's English ones, without harm, when the file is missing.

#include "main_window_test_support.h"

#include "ui/batch_window.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs `open`, which shows a modal dialog and waits for it; once the dialog
// is up, `read` gets it and then it is rejected. Returns false when no modal
// dialog came up within ten seconds.
bool whileModal(const std::function<void()>& open, const std::function<void(QDialog&)>& read)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        poll.stop();
        seen = true;
        read(*dialog);
        dialog->reject();
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
        poll.stop();
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    poll.start();
    giveUp.start(10000);
    open();
    return seen;
}

// The text of the OK button of the program's message box.
QString messageBoxOk()
{
    QString text;
    const bool shown = whileModal([] { batchWindowServices().showMessage(QStringLiteral("x"), 0); },
                                  [&](QDialog& dialog) {
                                      auto* box = qobject_cast<QMessageBox*>(&dialog);
                                      if (box && box->button(QMessageBox::Ok))
                                          text = box->button(QMessageBox::Ok)->text();
                                  });
    return shown ? text : QStringLiteral("<no box>");
}

// The text of the accept button of the program's open-file dialog.
QString fileDialogAccept()
{
    QString text;
    const bool shown = whileModal([] { batchWindowServices().chooseFile(nullptr, QString()); },
                                  [&](QDialog& dialog) {
                                      if (!qobject_cast<QFileDialog*>(&dialog)) return;
                                      auto* buttons = dialog.findChild<QDialogButtonBox*>();
                                      if (buttons && buttons->button(QDialogButtonBox::Open)) {
                                          text = buttons->button(QDialogButtonBox::Open)->text();
                                      }
                                  });
    return shown ? text : QStringLiteral("<no dialog>");
}

}  // namespace

class QtTextsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { main_window_test::startLikeTheProgram(); }

    // Ordered: the missing file first, as an installed translation stays.
    void missingTranslationLeavesEnglish()
    {
        QTemporaryDir empty;
        QVERIFY(!installQtTranslation(*qApp, empty.path()));
        QCOMPARE(messageBoxOk(), QStringLiteral("OK"));
        QCOMPARE(fileDialogAccept(), QStringLiteral("&Open"));
    }

    void chineseOnceInstalled()
    {
        QVERIFY2(installQtTranslation(*qApp), "qtbase_zh_CN.qm not found (package qt6-translations-l10n)");
        QCOMPARE(messageBoxOk(), QStringLiteral("确定"));
        QCOMPARE(fileDialogAccept(), QStringLiteral("打开(&O)"));
    }
};

QTEST_MAIN(QtTextsTest)
#include "qt_texts_test.moc"
