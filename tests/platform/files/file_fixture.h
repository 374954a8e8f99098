#pragma once
// A scratch folder for file-writing tests, and a way to run a step as another user.
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/file_bytes.h"

namespace vantrel::platform::files::testing {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using vantrel::testing::FileBytes;

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNogroup = 65534;

// What a step run in a child process answered.
struct ChildAnswer {
  bool ran = false;       // false: the child could not become the other user
  std::error_code error;  // the step's answer (system errors only)
};

// Runs `step` in a forked child that has dropped root to nobody:nogroup.
inline ChildAnswer AsNobody(const std::function<std::error_code()>& step) {
  constexpr int kCannotDrop = 254, kOtherError = 253;
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNogroup, kNogroup, kNogroup) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0) {
      ::_exit(kCannotDrop);
    }
    const std::error_code error = step();
    if (!error) ::_exit(0);
    ::_exit(error.category() == std::system_category() && error.value() < kOtherError
                ? error.value()
                : kOtherError);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    ADD_FAILURE() << "the child step did not finish";
    return {};
  }
  if (WEXITSTATUS(status) == kCannotDrop) return {};
  return {true, std::error_code(WEXITSTATUS(status), std::system_category())};
}

class FileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vantrel-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Other users must reach the folders made inside.
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  static void Put(const fs::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  // Every name in `folder`: tests compare it to what they made, so a left-over temporary
  // file shows.
  static std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  static struct stat Stat(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info;
  }

  fs::path dir_;
  const Bytes old_{'o', 'l', 'd'};
  const Bytes new_{0x89, 'P', 'N', 'G', 0, 1, 2, 3};
};

}  // namespace vantrel::platform::files::testing
