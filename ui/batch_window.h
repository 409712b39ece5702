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

// Styles of BatchWindowServices::showMessage: no icon, or the error icon.
inline constexpr int plainMessageStyle = 0;
inline constexpr int errorMessageStyle = 16;

// What the batch window asks of the desktop, replaceable in tests.
struct BatchWindowServices {
    // The open-file dialog, starting at initialFile; nullopt when cancelled.
    std::function<std::optional<QString>(QWidget* window, const QString& initialFile)> chooseFile;
    // A program-modal box titled "信息：" with one OK button, in one of the
    // styles above. Returns when OK has been pressed.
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

    QLabel* label3() const { return keysLabel_; }
    QPushButton* button3() const { return startButton_; }
    QPushButton* button2() const { return openButton_; }
    QPushButton* button1() const { return chooseButton_; }
    QLineEdit* edit1() const { return pathEdit_; }
    FeedbackLabel* label2() const { return pathLabel_; }
    QLabel* label1() const { return lineLabel_; }
    Canvas* canvas1() const { return canvas_; }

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

    QLabel* keysLabel_ = nullptr;          // 标签3
    QPushButton* startButton_ = nullptr;   // 按钮3 确定开始
    QPushButton* openButton_ = nullptr;    // 按钮2 打开文件
    QPushButton* chooseButton_ = nullptr;  // 按钮1 选择文件
    QLineEdit* pathEdit_ = nullptr;        // 编辑框1, the path
    FeedbackLabel* pathLabel_ = nullptr;   // 标签2, target of the hot keys
    QLabel* lineLabel_ = nullptr;          // 标签1, the shown line
    Canvas* canvas_ = nullptr;             // 画板1
    QString dialogFileName_;               // 通用对话框1's file name
    QPointer<QWidget> mainWindow_;
    bool keysReleased_ = false;
    // Whether the latest claim of each key has been refused, at once or
    // later; the user hears of it once per window, when both are.
    bool nextRefused_ = false;
    bool previousRefused_ = false;
    bool refusalShown_ = false;
    // Whether the canvas shows a line (or its refusal), to draw again at
    // another scale.
    bool lineDrawn_ = false;
};
