// --init: a desktop of the person's own, copied from the shipped data.
#pragma once
#include <filesystem>
#include <ostream>
#include <string>

// Copies the data folder From into Dir, a new (made with its parents) or empty
// folder; anything else is refused with nothing changed. Says on Out what it made
// and how to start it (with Program, the desktop's name as the person typed it;
// with Own, Dir is the person's own desktop, which --own-or-shipped and the menu
// start), on Err why not, in one line naming the path. Returns the exit code: 0
// done, 1 refused or failed (whatever it had made is removed again; nothing that
// was there before is touched).
int InitDataFolder(const std::string& Dir, const std::filesystem::path& From,
                   const std::string& Program, std::ostream& Out, std::ostream& Err,
                   bool Own = false);

// --init as the command line gave it: into InitDir, or with InitDir "" into the
// person's own desktop, from the shipped data. Returns the exit code.
int InitAsAsked(const std::string& InitDir, const std::string& Program);
