// readFile, isExistingFile, writeFileReplacing and the GBK path conversion on
// POSIX systems.
#include "base/allocate.h"
#include "base/text.h"
#include "base/write_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include <fcntl.h>
#include <iconv.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A read asks for this much at a time, straight into the buffer that the
// Bytes keep; each piece is searched for a zero byte while it is still in
// the cache.
constexpr std::size_t readPiece = 256 * 1024;

// Maps the fresh pages of a large buffer in one call instead of one fault
// each as the read first writes them. A page costs more the first time the
// kernel writes it and then again the first time the program reads it; on a
// virtual machine, where faults are dear, a read straight into fresh pages
// and one pass over them came to 1.5 times a plain read, and 1.07 times
// with the pages mapped beforehand. Where the system cannot, the pages
// fault in as the read goes, as before. The pages are mapped a slice at a
// time: the call holds the process's memory map while it runs, and a thread
// that allocates meanwhile (the hot keys' own) would wait for the whole of a
// large file.
void mapPagesAhead(char* buffer, std::size_t size)
{
#if defined(MADV_POPULATE_WRITE)
    if (size < readPiece) return;
    const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(buffer) + pageSize - 1) & ~(pageSize - 1);
    const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(buffer) + size) & ~(pageSize - 1);
    constexpr std::uintptr_t slice = 8 * 1024 * 1024;
    for (std::uintptr_t at = first; at < last; at += slice) {
        ::madvise(reinterpret_cast<void*>(at), std::min(slice, last - at), MADV_POPULATE_WRITE);
    }
#else
    (void)buffer;
    (void)size;
#endif
}

// An open file descriptor, closed when it goes unless close() took it.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    int get() const { return descriptor_; }
    bool valid() const { return descriptor_ >= 0; }
    // Closes now: false when the close reports an error, which for a file
    // written is the last word on whether its bytes arrived.
    bool close()
    {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        return ::close(descriptor) == 0;
    }

private:
    int descriptor_;
};

bool writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(descriptor, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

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
        // Not filled with zeros first: that would be one more pass over
        // every fresh page, about half as much again as the read itself.
        std::shared_ptr<char[]> buffer = newBuffer(size);
        mapPagesAhead(buffer.get(), size);
        std::size_t got = 0;
        std::size_t beforeZero = size;  // until a zero byte turns up
        bool failed = false;
        while (got < size) {
            char* piece = buffer.get() + got;
            const ssize_t n = ::read(file, piece, std::min(readPiece, size - got));
            if (n < 0) {
                failed = true;
                break;
            }
            if (n == 0) break;  // the file shrank: keep what arrived
            if (beforeZero == size) {
                if (const void* zero = std::memchr(piece, '\0', static_cast<std::size_t>(n))) {
                    beforeZero = static_cast<std::size_t>(static_cast<const char*>(zero) - buffer.get());
                }
            }
            got += static_cast<std::size_t>(n);
        }
        if (!failed && got > 0) {
            bytes.bytes_ = std::move(buffer);
            bytes.size_ = got;
            bytes.beforeZero_ = std::min(beforeZero, got);
        }
    }
    ::close(file);
    return bytes;
}

bool isExistingFile(const Text& path)
{
    if (path.empty()) return false;
    std::string nativePath;
    if (!gbkToUtf8(path, nativePath)) return false;
    struct stat status {};
    return ::stat(nativePath.c_str(), &status) == 0 && S_ISREG(status.st_mode);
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

bool writeFileReplacing(const Text& path, std::string_view bytes)
{
    std::string nativePath;
    if (path.empty() || !gbkToUtf8(path, nativePath)) return false;
    // Beside the file, so the rename stays within one file system; hidden,
    // and named after this process, so no other writer picks the same name.
    const std::size_t slash = nativePath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : nativePath.substr(0, slash + 1);
    static std::atomic<unsigned> serial{0};
    std::string temporary;
    int descriptor = -1;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temporary = folder + ".quobix7-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
        // O_EXCL: never into a file or through a link that is already there.
        descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST) return false;
    }
    FileDescriptor file(descriptor);
    if (!file.valid()) return false;
    // A full disk shows in the write or, on some file systems, only in the
    // close.
    const bool written = writeAll(file.get(), bytes) && file.close();
    if (written && ::rename(temporary.c_str(), nativePath.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

bool pathExists(const Text& path)
{
    std::string nativePath;
    if (path.empty() || !gbkToUtf8(path, nativePath)) return false;
    struct stat status {};
    return ::lstat(nativePath.c_str(), &status) == 0;
}

Text joinPath(const Text& folder, const Text& name)
{
    // '/' is never the trail byte of a GBK character (trails are 0x40 and
    // above).
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}
