#pragma once
// Each test program keeps its temporary files in a folder of its own run,
// <tmp>/mw-tests-<uid>/run-<pid>: before main, TMPDIR and TEST_TMPDIR point there, so
// std::filesystem::temp_directory_path(), ::testing::TempDir() and the programs a test starts all
// use it. A run that ends with every test passed removes its folder (a failed run keeps it to look
// at); the folder of a run that crashed or failed goes when the next test program starts, which
// removes the folders of every run no longer alive.
#include <string>

namespace mw::test {

// The folder of this run.
const std::string& TestRunFolder();
// The folder holding every run's folder.
const std::string& TestRunsRoot();
// Removes the folders of runs whose program no longer runs; the number removed.
int RemoveFoldersOfEndedRuns();

}  // namespace mw::test
