#pragma once

// What start-up shows in the fatal error box, and what the batch window says
// of its hot keys, as GBK bytes; the comment gives each one as it reads.
// Literals are split where a hex escape would otherwise swallow a following
// letter or digit.
namespace messages {

// 载入启动窗口失败
inline constexpr char mainWindowFailed[] = "\xd4\xd8\xc8\xeb\xc6\xf4\xb6\xaf\xb4\xb0\xbf\xda\xca\xa7\xb0\xdc";

// Title of the fatal error box: 错误
inline constexpr char errorTitle[] = "\xb4\xed\xce\xf3";

// 全局热键注册失败，空格键和删除键无法使用
inline constexpr char hotKeysRefused[] =
    "\xc8\xab\xbe\xd6\xc8\xc8\xbc\xfc\xd7\xa2\xb2\xe1\xca\xa7\xb0\xdc\xa3\xac\xbf\xd5\xb8\xf1\xbc\xfc"
    "\xba\xcd\xc9\xbe\xb3\xfd\xbc\xfc\xce\xde\xb7\xa8\xca\xb9\xd3\xc3";

}  // namespace messages
