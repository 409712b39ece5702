#pragma once

// The texts of the fatal error report and of an index outside a list, as GBK
// bytes; the comment gives each one as it reads.
// Literals are split where a hex escape would otherwise swallow a following
// letter or digit.
namespace messages {

// 数组成员引用下标必须大于等于1
inline constexpr char indexBelowOne[] =
    "\xca\xfd\xd7\xe9\xb3\xc9\xd4\xb1\xd2\xfd\xd3\xc3\xcf\xc2\xb1\xea\xb1\xd8\xd0\xeb\xb4\xf3\xd3\xda\xb5\xc8\xd3\xda"
    "1";

// 数组成员引用下标超出定义范围
inline constexpr char indexPastEnd[] =
    "\xca\xfd\xd7\xe9\xb3\xc9\xd4\xb1\xd2\xfd\xd3\xc3\xcf\xc2\xb1\xea\xb3\xac\xb3\xf6\xb6\xa8\xd2\xe5\xb7\xb6\xce\xa7";

// 分配 %d 字节内存失败!  (the %d is the number of bytes asked for)
inline constexpr char allocationFailedBefore[] = "\xb7\xd6\xc5\xe4 ";
inline constexpr char allocationFailedAfter[] = " \xd7\xd6\xbd\xda\xc4\xda\xb4\xe6\xca\xa7\xb0\xdc!";

// The fatal error report: 运行时出错!, 错误代码：, 错误信息：
inline constexpr char runtimeError[] = "\xd4\xcb\xd0\xd0\xca\xb1\xb3\xf6\xb4\xed!";
inline constexpr char errorCodeLabel[] = "\xb4\xed\xce\xf3\xb4\xfa\xc2\xeb\xa3\xba";
inline constexpr char errorMessageLabel[] = "\xb4\xed\xce\xf3\xd0\xc5\xcf\xa2\xa3\xba";

}  // namespace messages
