/*
 * Implements the descriptor sink's write loop. Once failed_ is set, every later write returns at
 * once without touching the descriptor.
 */
#include "web/output_sink.h"

#include <cerrno>
#include <unistd.h>

namespace facturacion {

void FdOutputSink::write(std::string_view bytes) {
  while (!failed_ && !bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace facturacion
