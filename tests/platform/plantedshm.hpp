// Shared objects under a semaphore's name that are not semaphores of this
// platform, as a crashed writer, an older layout or another program of the
// same user may leave them.
#ifndef TESTS_PLATFORM_PLANTEDSHM_HPP
#define TESTS_PLATFORM_PLANTEDSHM_HPP

#include "kernel/namedmtx.hpp"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

// Holds `bytes` under the name of semaphore `name`; removed at the end.
class PlantedObject {
public:
  PlantedObject(const std::string& name, const std::string& bytes)
      : object(nexa::detail::SharedMutex::objectName(name))
  {
    int fd = ::shm_open(object.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
      ::close(fd);
    }
  }
  ~PlantedObject() { ::shm_unlink(object.c_str()); }
  PlantedObject(const PlantedObject&) = delete;
  PlantedObject& operator=(const PlantedObject&) = delete;

  bool planted() const { return written; }
  bool stillThere() const
  {
    int fd = ::shm_open(object.c_str(), O_RDONLY, 0);
    if (fd >= 0)
      ::close(fd);
    return fd >= 0;
  }

private:
  std::string object;
  bool written = false;
};

// Blocks that start with the semaphore's magic word and then hold counts far
// beyond their slots (of this layout's size and header, and of a larger,
// older one), one cut short, and one that is only noise.
inline std::vector<std::string> malformedBlocks()
{
  auto block = [](std::size_t size, std::vector<std::uint32_t> header) {
    std::string bytes(size, '\x7F');  // every later word, counts included, near 2^31
    std::memcpy(bytes.data(), header.data(), header.size() * sizeof(std::uint32_t));
    return bytes;
  };
  const std::uint32_t magic = 0x4E4D5458;
  std::size_t size = nexa::detail::SharedMutex::blockSize();
  return {
      block(size, {magic, 2, static_cast<std::uint32_t>(size), 0}),
      block(4096, {magic, 0}),
      std::string(3, 'N'),
      std::string(size, '\xFF'),
  };
}

#endif
