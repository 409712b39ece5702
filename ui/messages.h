#pragma once

// What start-up shows in the fatal error box, as GBK bytes; the comment gives
// each one as it reads.
// Literals are split where a hex escape would otherwise swallow a following
// letter or digit.
namespace messages {

// 载入启动窗口失败
inline constexpr char mainWindowFailed[] = "\xd4\xd8\xc8\xeb\xc6\xf4\xb6\xaf\xb4\xb0\xbf\xda\xca\xa7\xb0\xdc";

// Title of the fatal error box: 错误
inline constexpr char errorTitle[] = "\xb4\xed\xce\xf3";

}  // namespace messages
