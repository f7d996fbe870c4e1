#pragma once
// The command permission model. (Interim: the full model replaces this.)
namespace shell {

struct GrantTable {
    bool checkOwnCommands = false;
};

struct CommandPermissionTable {
    GrantTable grants;
};

}  // namespace shell
