#pragma once
#include <jsc/jsc.h>

#include <optional>
#include <string>

namespace shell::gtk {

// The text a page posted on a script-message channel, whole: a NUL inside it is kept, so that
// the bridge sees the message as it was sent and refuses it. Nothing when the value is not text.
std::optional<std::string> posted_text(JSCValue* value);

}  // namespace shell::gtk
