#pragma once

#include "app/batch_window.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class Canvas;
class FeedbackLabel;
class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QMimeData;
class QLabel;
class QLineEdit;
class QPushButton;

// What the batch window asks of the desktop, replaceable in tests.
struct BatchWindowServices {
    // The open-file dialog, starting at initialFile; nullopt when cancelled.
    std::function<std::optional<QString>(QWidget* window, const QString& initialFile)> chooseFile;
    // A program-modal box titled "信息：" with one OK button, in one of the
    // styles of app/batch_window.h. Returns when OK has been pressed.
    std::function<void(const QString& text, int style)> showMessage;
    // Opens an existing file with the desktop's default application.
    std::function<void(const QString& path)> openFile;
    // The clipboard's text, or nullopt when it holds none.
    std::function<std::optional<QString>()> clipboardText;
    std::function<int(QWidget* owner, FeedbackLabel* target, int modifierCode, int keyCode)> registerKey;
    std::function<void(int id)> releaseKey;
    // Sets the one handler that hears of a granted key taken back later
    // (setHotKeyRefusalHandler); an empty handler stops the calls.
    std::function<void(std::function<void(int id)> handler)> onKeyRefused;
    // Whether scans typed into other programs can be told (hotKeysSeeScans).
    std::function<bool()> seesScans;
    // Sets the one handler of scans (setScanHandler); an empty handler stops
    // watching.
    std::function<void(std::function<void(const QString& text)> handler)> onScan;
};

// The first local file among a drag's URLs, as an absolute path; nullopt
// when it carries none. Both windows take such a drop.
std::optional<QString> droppedFile(const QMimeData* data);

// The services the windows use; tests replace members before opening one.
BatchWindowServices& batchWindowServices();

// The Qt view of the batch window (app/batch_window.h): it builds its
// controls from batchWindowLayout, forwards the clicks, the hot key presses,
// the refusals and its closing, and carries out what it is asked through
// the services above. Made with new: once closed, it is deleted (later) when
// the behaviour layer says so, never inside a call into it.
class BatchWindow : public QWidget {
    Q_OBJECT

public:
    // mainWindow only receives the keyboard focus back when this window
    // closes; it is not an owner.
    explicit BatchWindow(QWidget* mainWindow = nullptr);
    ~BatchWindow() override;

    QLabel* label3() const { return keysLabel_; }
    QPushButton* button3() const { return startButton_; }
    QPushButton* button2() const { return openButton_; }
    QPushButton* button1() const { return chooseButton_; }
    QLineEdit* edit1() const { return pathEdit_; }
    FeedbackLabel* label2() const { return pathLabel_; }
    QLabel* label1() const { return lineLabel_; }
    Canvas* canvas1() const { return canvas_; }
    QCheckBox* check1() const { return scanCheckBox_; }
    QLabel* label4() const { return statusLabel_; }

    // The file name of the dialog: empty until a file is confirmed in this
    // window.
    QString dialogFileName() const;

    // Loads a file from the desktop (a drop, the command line) as if chosen
    // in the dialog.
    void loadFile(const Text& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QLabel* keysLabel_ = nullptr;          // 标签3
    QPushButton* startButton_ = nullptr;   // 按钮3 确定开始
    QPushButton* openButton_ = nullptr;    // 按钮2 打开文件
    QPushButton* chooseButton_ = nullptr;  // 按钮1 选择文件
    QLineEdit* pathEdit_ = nullptr;        // 编辑框1, the path
    FeedbackLabel* pathLabel_ = nullptr;   // 标签2, target of the hot keys
    QLabel* lineLabel_ = nullptr;          // 标签1, the shown line
    Canvas* canvas_ = nullptr;             // 画板1
    QCheckBox* scanCheckBox_ = nullptr;    // 复选框1, scans step the list
    QLabel* statusLabel_ = nullptr;        // 标签4, the status line
    QPointer<QWidget> mainWindow_;
    BatchFrontEnd frontEnd_;
};
