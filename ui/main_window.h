#pragma once

#include "app/main_window.h"

#include <QClipboard>
#include <QPointer>
#include <QWidget>

class Canvas;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QDragEnterEvent;
class QDropEvent;

// The live barcode: every change of the edit box redraws the barcode of its
// text on the canvas, or the reason it cannot be drawn.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    // The controls, under the names of the layout.
    QLabel* label1() const { return titleLabel_; }
    QRadioButton* radio2() const { return hiddenRadio_; }
    QPushButton* button1() const { return batchButton_; }
    QLineEdit* edit1() const { return textEdit_; }
    QRadioButton* radio1() const { return codeRadio_; }
    Canvas* canvas1() const { return canvas_; }

    // The open batch window, if any.
    QWidget* batchWindow() const { return batchWindow_; }

    // A file from the desktop: the batch window opened or raised, the file
    // loaded in it.
    void openFile(const Text& path);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void redraw();
    // Pastes into 编辑框1 without the line ends at the end of the text.
    void pasteIntoEdit(QClipboard::Mode mode);

    QLabel* titleLabel_ = nullptr;         // 标签1
    QRadioButton* hiddenRadio_ = nullptr;  // 单选框2
    QPushButton* batchButton_ = nullptr;   // 按钮1
    QLineEdit* textEdit_ = nullptr;        // 编辑框1
    QRadioButton* codeRadio_ = nullptr;    // 单选框1
    Canvas* canvas_ = nullptr;             // 画板1
    QPointer<QWidget> batchWindow_;        // the one made last
    MainFrontEnd frontEnd_;
};
