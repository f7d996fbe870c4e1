// Interim: an empty table until the catalogue is built.
#include "context/permission_data.hpp"

namespace veltaro {

shell::CommandPermissionTable build_command_permissions() { return {}; }

}  // namespace veltaro
