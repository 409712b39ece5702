#pragma once

#include <QPointer>
#include <QWidget>

class Canvas;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The live barcode: every change of the edit box redraws the barcode of its
// text on the canvas, or the reason it cannot be drawn.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    // The controls, under the names of the layout.
    QLabel* label1() const { return label1_; }
    QRadioButton* radio2() const { return radio2_; }
    QPushButton* button1() const { return button1_; }
    QLineEdit* edit1() const { return edit1_; }
    QRadioButton* radio1() const { return radio1_; }
    Canvas* canvas1() const { return canvas1_; }

    // The open batch window, if any.
    QWidget* batchWindow() const { return batchWindow_; }

    static constexpr QSize clientSize{364, 211};

private:
    void redraw();
    void openBatchWindow();

    QLabel* label1_ = nullptr;        // 标签1
    QRadioButton* radio2_ = nullptr;  // 单选框2
    QPushButton* button1_ = nullptr;  // 按钮1
    QLineEdit* edit1_ = nullptr;      // 编辑框1
    QRadioButton* radio1_ = nullptr;  // 单选框1
    Canvas* canvas1_ = nullptr;       // 画板1
    QPointer<QWidget> batchWindow_;
};
