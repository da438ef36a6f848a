#pragma once

#include <functional>

namespace rs {

// Named steps of the operations that must survive a crash or a failing
// disk: every rename and whole-file write, and the steps of the data-folder
// swap. The program installs no handler, so faultAt() is always false; the
// reliability tests install one to make a step fail (faultAt() true) or to
// kill the process right there.
namespace FaultPoint {
inline constexpr const char* Rename = "rename";
inline constexpr const char* WriteFile = "write-file";
inline constexpr const char* Snapshot = "snapshot";
inline constexpr const char* ArchiveWritten = "archive-written";
inline constexpr const char* SwapPrepared = "swap-prepared";
inline constexpr const char* SwapJournalWritten = "swap-journal-written";
inline constexpr const char* SwapOldMoved = "swap-old-moved";
inline constexpr const char* SwapNewMoved = "swap-new-moved";
inline constexpr const char* SwapDone = "swap-done";
inline constexpr const char* ReopenData = "reopen-data";
inline constexpr const char* SettlementBooked = "settlement-booked";
inline constexpr const char* SettlementCommitted = "settlement-committed";
// An archive's check makes its work folder (failing there: no room to check).
inline constexpr const char* CheckFolder = "archive-check-folder";
}  // namespace FaultPoint

using FaultHandler = std::function<bool(const char* point)>;

// True when the installed handler wants this step to fail.
bool faultAt(const char* point);

// Installs a handler (an empty one removes it); returns the previous one.
FaultHandler setFaultHandler(FaultHandler handler);

}  // namespace rs
