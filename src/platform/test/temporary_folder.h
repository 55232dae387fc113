// A fresh, empty folder of the test's own under the system's temporary folder.
#pragma once

#include <filesystem>
#include <string_view>

// Makes the folder `prefix` followed by six random characters; throws std::runtime_error when
// none can be made. The caller removes it.
std::filesystem::path MakeTemporaryFolder(std::string_view prefix);
