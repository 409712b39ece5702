// readFile and the GBK path conversion on POSIX systems.
#include "base/allocate.h"
#include "base/text.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

Bytes readFile(const Text& path)
{
    if (path.empty()) return {};
    std::string nativePath;
    // The file system speaks UTF-8 here; texts are GBK.
    if (!gbkToUtf8(path, nativePath)) return {};

    // O_NONBLOCK: opening a FIFO must not wait for a writer. Only regular
    // files are read; the check is made on the opened file, not the name.
    const int file = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) return {};
    Bytes bytes;
    struct stat status {};
    if (::fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
        status.st_size <= std::numeric_limits<std::int32_t>::max()) {
        const std::size_t size = static_cast<std::size_t>(status.st_size);
        allocateOrDie(size, [&] { bytes.reserve(size); });
        // Read through a small slice and append, rather than into a buffer
        // filled with zeros first: the zero fill is one more pass over every
        // fresh page and costs about half as much again as the read itself.
        char slice[64 * 1024];
        while (bytes.size() < size) {
            const std::size_t wanted = std::min(sizeof slice, size - bytes.size());
            const ssize_t n = ::read(file, slice, wanted);
            if (n < 0) {
                bytes = Bytes();
                break;
            }
            if (n == 0) break;  // the file shrank: keep what arrived
            bytes.append(slice, static_cast<std::size_t>(n));
        }
    }
    ::close(file);
    return bytes;
}

bool gbkToUtf8(std::string_view gbk, std::string& utf8)
{
    iconv_t converter = iconv_open("UTF-8", "GB18030");
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    utf8.assign(gbk.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(gbk.data());
    std::size_t inLeft = gbk.size();
    char* out = utf8.data();
    std::size_t outLeft = utf8.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0) return false;
    utf8.resize(utf8.size() - outLeft);
    return true;
}
