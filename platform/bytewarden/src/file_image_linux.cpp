/// @file FileImage on Linux: read(2) for small files, mmap(2) for large ones.
#include "file_image.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bytewarden {

namespace {
std::string Why(const std::string& what) { return what + ": " + std::strerror(errno); }

struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};
}  // namespace

std::shared_ptr<FileImage> FileImage::Open(const std::string& path, std::uint64_t mapThreshold, std::string& error)
{
    Fd file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0) {
        error = Why("cannot open " + path);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        error = Why("cannot read " + path);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + " is not a regular file";
        return nullptr;
    }
    std::shared_ptr<FileImage> image(new FileImage);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size >= mapThreshold && size > 0) {
        void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.fd, 0);
        if (p == MAP_FAILED) {
            error = Why("cannot map " + path);
            return nullptr;
        }
        image->m_data = static_cast<const std::uint8_t*>(p);
        image->m_size = size;
        image->m_mapped = true;
        return image;
    }
    // Small files are read whole, so a read error shows now and later changes
    // to the file cannot reach the view.
    image->m_bytes.resize(size);
    std::uint64_t got = 0;
    while (got < size) {
        ssize_t n = ::read(file.fd, image->m_bytes.data() + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = Why("cannot read " + path);
            return nullptr;
        }
        if (n == 0)
            break;  // the file shrank meanwhile: keep what is there
        got += static_cast<std::uint64_t>(n);
    }
    image->m_bytes.resize(got);
    image->m_data = image->m_bytes.data();
    image->m_size = got;
    return image;
}

FileImage::~FileImage()
{
    if (m_mapped)
        ::munmap(const_cast<std::uint8_t*>(m_data), m_size);
}

}  // namespace bytewarden
