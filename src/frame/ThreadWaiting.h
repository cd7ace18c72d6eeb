#pragma once
// How the waiting threads of an OpenMP program wait for the next loop. By default the
// OpenMP library lets them spin for a long time: on a machine whose other programs hold
// some cores, spinning threads take turns on the cores with the threads that still have
// work, and every loop waits for the slowest. Sleeping threads give those cores back.
//
// The library reads its waiting policy from the environment once, when it is loaded,
// before main runs. A program that wants a default of its own therefore starts itself
// once more, at the top of main, with the variable set; a user who has set either of the
// library's variables keeps their choice and the program starts only once.
#include <functional>
#include <string>

namespace frame {

// The library's variables a user chooses the waiting with.
constexpr const char* kWaitPolicyVariable = "OMP_WAIT_POLICY";
constexpr const char* kSpinCountVariable = "GOMP_SPINCOUNT";
// The programs' default: waiting threads sleep at once.
constexpr const char* kDefaultWaitPolicy = "passive";
// Set by the program for its second start only: the policy is the program's, not the user's.
constexpr const char* kWaitDefaultMarker = "TORREX_THREAD_WAIT_DEFAULT";

// Reads one environment variable; nullptr when it is not set.
using Environment = std::function<const char*(const char*)>;
// This process's own environment.
const char* processVariable(const char* name);

// True when the program should start again to wait its own way: the user has set neither
// of the library's variables, and this is not already the program's second start.
bool needsWaitingDefault(const Environment& environment);

// The waiting the threads run with, for the thread line: the variable and where it comes
// from ("OMP_WAIT_POLICY=passive (the program's default)", "... (set by the user)"), or the
// library's own spinning when no variable is set (with `failure`, why the restart failed).
std::string describeWaiting(const Environment& environment, const std::string& failure = "");

// When needsWaitingDefault holds: sets the default and the marker and replaces the process
// by the same executable (/proc/self/exe, not a name looked up anywhere) with the same
// argument vector. Returns only when no restart is needed or it failed, with "" or why.
std::string startWithWaitingDefault(char** argv);

}  // namespace frame
