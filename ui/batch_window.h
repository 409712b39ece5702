#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class Canvas;
class FeedbackLabel;
class QLabel;
class QLineEdit;
class QPushButton;

// What the batch window asks of the desktop, replaceable in tests.
struct BatchWindowServices {
    // The open-file dialog, starting at initialFile; nullopt when cancelled.
    std::function<std::optional<QString>(QWidget* window, const QString& initialFile)> chooseFile;
    // A program-modal box titled "信息：" with one OK button; style 0 shows
    // no icon, 16 the error icon. Returns when OK has been pressed.
    std::function<void(const QString& text, int style)> showMessage;
    // Opens an existing file with the desktop's default application.
    std::function<void(const QString& path)> openFile;
    std::function<int(QWidget* owner, FeedbackLabel* target, int modifierCode, int keyCode)> registerKey;
    std::function<void(int id)> releaseKey;
    // Sets the one handler that hears of a granted key taken back later
    // (setHotKeyRefusalHandler); an empty handler stops the calls.
    std::function<void(std::function<void(int id)> handler)> onKeyRefused;
};

// The services the windows use; tests replace members before opening one.
BatchWindowServices& batchWindowServices();

// Shows the lines of a text file one barcode at a time, stepped by the start
// button and by Space and Backspace claimed system-wide. The navigation state
// is program-wide (see Globals) and outlives the window.
class BatchWindow : public QWidget {
    Q_OBJECT

public:
    // mainWindow only receives the keyboard focus back when this window
    // closes; it is not an owner.
    explicit BatchWindow(QWidget* mainWindow = nullptr);
    ~BatchWindow() override;

    QLabel* label3() const { return label3_; }
    QPushButton* button3() const { return button3_; }
    QPushButton* button2() const { return button2_; }
    QPushButton* button1() const { return button1_; }
    QLineEdit* edit1() const { return edit1_; }
    FeedbackLabel* label2() const { return label2_; }
    QLabel* label1() const { return label1_; }
    Canvas* canvas1() const { return canvas1_; }

    // The file name of the dialog: empty until a file is confirmed in this
    // window.
    QString dialogFileName() const { return dialogFileName_; }

    static constexpr QSize clientSize{432, 324};

    // Virtual-key codes of the two hot keys.
    static constexpr int spaceKey = 32;
    static constexpr int backspaceKey = 8;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void chooseFile();
    void writePath(const QString& path);
    void loadFile();
    void start();
    void step(int first, int second);
    void redraw();
    void openFile();
    void releaseKeys();
    void keyRefused(int id);
    void reportRefusal();

    QLabel* label3_ = nullptr;         // 标签3
    QPushButton* button3_ = nullptr;   // 按钮3 确定开始
    QPushButton* button2_ = nullptr;   // 按钮2 打开文件
    QPushButton* button1_ = nullptr;   // 按钮1 选择文件
    QLineEdit* edit1_ = nullptr;       // 编辑框1, the path
    FeedbackLabel* label2_ = nullptr;  // 标签2, target of the hot keys
    QLabel* label1_ = nullptr;         // 标签1, the shown line
    Canvas* canvas1_ = nullptr;        // 画板1
    QString dialogFileName_;           // 通用对话框1's file name
    QPointer<QWidget> mainWindow_;
    bool keysReleased_ = false;
    // Whether the latest claim of each key has been refused, at once or
    // later; the user hears of it once per window, when both are.
    bool nextRefused_ = false;
    bool previousRefused_ = false;
    bool refusalShown_ = false;
};
