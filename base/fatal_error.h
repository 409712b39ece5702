#pragma once

#include <cstddef>
#include <string>

// Reports a state the program's own checks rule out, or exhausted memory.
// The core only reports: the program installs how the report is shown. The
// handler must not return; if it does, the process ends with exit code -1.
using FatalErrorHandler = void (*)(int code, const std::string& message);

void setFatalErrorHandler(FatalErrorHandler handler);

[[noreturn]] void fatalError(int code, const std::string& message);

// The whole text of the report, lines separated by CR LF, as GBK bytes:
// "运行时出错!", then "错误代码：" + code when code is not 0, then
// "错误信息：" + message when message is not empty.
std::string fatalErrorText(int code, const std::string& message);

// Writes a report's text and CR LF to standard error, flushed: where every
// report goes, whatever else shows it.
void writeFatalErrorText(const std::string& text);

// "分配 <bytes> 字节内存失败!"
std::string allocationFailedMessage(std::size_t bytes);

// Exhausted memory while asking for `bytes`: fatalError(0, ...).
[[noreturn]] void outOfMemory(std::size_t bytes);
