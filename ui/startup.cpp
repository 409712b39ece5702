#include "ui/startup.h"

#include "app/texts.h"
#include "ui/display.h"
#include "ui/gbk.h"
#include "ui/layout.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QMessageBox>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QThread>
#include <QTranslator>

#include <exception>

namespace {

void showFatalErrorBox(const Text& text)
{
    // A report from another thread goes to standard error alone.
    if (!qApp || QThread::currentThread() != qApp->thread()) return;
    QMessageBox box(QMessageBox::Critical, fromGbk(messages::errorTitle), fromGbk(text), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

// The main window start-up made, for a file on the command line.
QPointer<MainWindow> startedMainWindow;

bool openMainWindow()
{
    MainWindow* window = nullptr;
    try {
        window = new MainWindow;
    } catch (const std::exception&) {
        return false;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    layout::centreOnScreen(*window);
    window->show();
    startedMainWindow = window;
    return true;
}

// The arguments Qt left, after the program's name: absolute paths, so the
// dialog starts in the file's folder.
std::vector<Text> fileArguments()
{
    std::vector<Text> files;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) files.push_back(toGbk(QFileInfo(arguments[i]).absoluteFilePath()));
    return files;
}

void openStartFile(const Text& path)
{
    if (startedMainWindow) startedMainWindow->openFile(path);
}

}  // namespace

void prepareEnvironment()
{
    // The desktop's scale is kept as it is, 125 % and 150 % included: the
    // canvas lays every bar on whole device pixels at any ratio, and a
    // rounded scale would draw the windows smaller or larger than the
    // desktop asks (Qt 6.8 rounds a screen's scale by this policy).
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    // Under Wayland: natively where Qt draws at the output's own scale,
    // through XWayland where it cannot.
    display::choosePlatform();
}

void prepareApplication(QApplication& application)
{
    QApplication::setApplicationName(QStringLiteral("quobix7-barcode"));
    QApplication::setApplicationVersion(QStringLiteral("1.2.0.0"));
    QApplication::setOrganizationName(QStringLiteral("Quobix7"));
    // The display name lives in the desktop entry: set here, Qt would append
    // it to every window title. The desktop file is named after the app id
    // under which the program asks the desktop portal for its global keys.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quobix7.Barcode"));

    QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"));
    if (style) {
        application.setStyle(style);
        QPalette light = style->standardPalette();
        // Every role set explicitly, so no platform theme fills one in.
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const auto colorGroup = static_cast<QPalette::ColorGroup>(group);
                const auto colorRole = static_cast<QPalette::ColorRole>(role);
                light.setBrush(colorGroup, colorRole, light.brush(colorGroup, colorRole));
            }
        }
        QApplication::setPalette(light);
    }
}

bool installQtTranslation(QApplication& application, const QString& folder)
{
    auto* translator = new QTranslator(&application);
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), from)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void installFatalErrorBox() { installFatalErrorBox(ProgramFrontEnd{showFatalErrorBox, {}, {}, {}}); }

int runProgram(int argc, char* argv[])
{
    prepareEnvironment();
    QApplication application(argc, argv);
    display::reportPlatform();
    prepareApplication(application);
    installQtTranslation(application);
    ProgramFrontEnd frontEnd{showFatalErrorBox, {}, openMainWindow, [] { QApplication::exec(); }};
    frontEnd.arguments = fileArguments();
    frontEnd.openFileInBatchWindow = openStartFile;
    return startProgram(frontEnd);
}
