#pragma once

#include <QString>

// The maker's web host and contact mailbox, set when the program is built.
namespace MakerSettings {
QString host();    // e.g. "www.zarneth.example"
QString mailbox(); // e.g. "info@zarneth.example"
} // namespace MakerSettings
