// A second yardstick, for context only: the minimal window plus one label
// with a line of Chinese text, so the font system starts (fontconfig reads
// its configuration, a CJK font is found, glyphs are shaped and rasterised)
// before the first paint. The difference between this and the empty window
// is what any window that shows text pays before its first paint.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(364, 211);
    auto* label = new QLabel(QString::fromUtf8("条形码 Code 128"), &window);
    label->setGeometry(16, 8, 332, 24);
    window.show();
    return application.exec();
}
