#include "frame/ThreadWaiting.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace frame {

namespace {

bool isSet(const Environment& environment, const char* name) { return environment(name) != nullptr; }

}  // namespace

const char* processVariable(const char* name) { return std::getenv(name); }

bool needsWaitingDefault(const Environment& environment) {
  // Any value counts as the user's choice, even one the library ignores: the program
  // never overrides what a user wrote.
  return !isSet(environment, kWaitPolicyVariable) && !isSet(environment, kSpinCountVariable) &&
         !isSet(environment, kWaitDefaultMarker);
}

std::string describeWaiting(const Environment& environment, const std::string& failure) {
  const char* policy = environment(kWaitPolicyVariable);
  const char* spin = environment(kSpinCountVariable);
  if (!policy && !spin) {
    std::string text = "the OpenMP library's default (spinning)";
    if (!failure.empty())
      text +=
          "; the restart with " + std::string(kWaitPolicyVariable) + "=" + kDefaultWaitPolicy + " failed: " + failure;
    return text;
  }
  const bool programs =
      isSet(environment, kWaitDefaultMarker) && !spin && policy && std::strcmp(policy, kDefaultWaitPolicy) == 0;
  std::string text;
  if (policy) text += std::string(kWaitPolicyVariable) + "=" + policy;
  if (spin) text += std::string(text.empty() ? "" : ", ") + kSpinCountVariable + "=" + spin;
  return text + (programs ? " (the program's default)" : " (set by the user)");
}

std::string startWithWaitingDefault(char** argv) {
  const Environment environment = processVariable;
  if (!needsWaitingDefault(environment)) return "";
  std::string why = "the environment did not take the variables";
  // The new start sees the variables and goes on: the program restarts at most once.
  if (setenv(kWaitPolicyVariable, kDefaultWaitPolicy, 1) == 0 && setenv(kWaitDefaultMarker, "1", 1) == 0 &&
      !needsWaitingDefault(environment)) {
    execv("/proc/self/exe", argv);
    why = std::strerror(errno);
  }
  // Running on in this process with the library's setting: the variables must not claim otherwise.
  unsetenv(kWaitPolicyVariable);
  unsetenv(kWaitDefaultMarker);
  return why;
}

}  // namespace frame
