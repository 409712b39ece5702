// The yardstick for start-up: the least a Qt Widgets program does to show one
// empty window with the main window's client size.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(364, 211);
    window.show();
    return application.exec();
}
