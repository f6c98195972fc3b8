#pragma once
// The older upload of one created level: its file alone, to the older upload address, with no
// record after it. Nothing in the menus uses it; it is there to bind to a control.
#include <string>

#include "platform/component.hpp"
#include "platform/file_system.hpp"

namespace cw {

class Upload : public Component {
 public:
  void UploadData(const std::string& worldName);
  void UploadOnServer(Bytes uploadStream, const std::string& worldName, const std::string& url);
  void FillingBD() {}
};

}  // namespace cw
