/*
 * Creates a uniquely named directory under the system temporary directory with mkdtemp, which
 * fills in the XXXXXX, and deletes the whole tree on destruction.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace facturacion::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "facturacion-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code form keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& content) const {
  std::string target = file(name);
  std::ofstream out(target, std::ios::binary);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + target);
  return target;
}

}  // namespace facturacion::testing
