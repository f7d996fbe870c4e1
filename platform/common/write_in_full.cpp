/*
 * Calls a caller-given write step on whatever remains until every byte is taken.
 */
#include "common/write_in_full.hpp"

#include <string>

#include "common/error_texts.hpp"

namespace platform {

Result<void> write_in_full(std::string_view bytes, const WriteStep& write_some) {
    while (!bytes.empty()) {
        auto written = write_some(bytes);
        if (!written)
            return fail(written.error_text());
        // A step that takes nothing would otherwise loop forever.
        if (written.value() == 0)
            return fail(std::string(error_texts::kWriteTookNoBytes));
        // A step that claims more than was left just empties the rest.
        bytes.remove_prefix(written.value() < bytes.size() ? written.value() : bytes.size());
    }
    return {};
}

}  // namespace platform
