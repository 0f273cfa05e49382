#pragma once
// Plausible board contents for demos, benchmarks and `wcctl init`: callers with names, places,
// dates, profiles and counters; messages in every conference; mail for the sysop; a few past
// calls in the activity logs. The same seed gives the same board.

#include <cstdint>
#include <random>
#include <string>

class BoardAdmin;

// Adds users (beside the sysop), messages and activity logs. False on the first failure
// (admin.error() says why).
bool PopulateSampleBoard(BoardAdmin& admin, int users, uint32_t seed = 1);

// Adds one caller with a fresh plausible name and new-account values in the given security
// profile; returns the id, 0 on failure.
uint32_t AddSampleCaller(BoardAdmin& admin, std::mt19937& rng, const std::string& profile);

// A plausible name, not necessarily free.
std::string SampleName(std::mt19937& rng);
