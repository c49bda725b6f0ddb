#pragma once
// The device of the demo (`torvik-client --demo`): opened by a deep link, with remote settings on
// the server and a billing side that delivers every purchase. Only the demo programs these
// answers; tests program their own.
namespace demo {

inline constexpr char kLaunchUrl[] = "torvik://demo/open?gift=1";

void ProgramDevice();

}  // namespace demo
