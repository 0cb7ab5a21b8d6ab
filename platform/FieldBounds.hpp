#pragma once
// Bounds that the field tables of many components share (FieldTable.hpp): wide enough for
// anything a scene or an effect does, narrow enough that no value in a file can overflow,
// allocate without end or stall a frame.
namespace spin::bounds {

// Canvas units: positions, sizes, offsets, speeds per second (the canvas is 1080 x 1920).
inline constexpr double kExtent = 100000.0;
// Degrees: angles and turns per second, ten turns either way.
inline constexpr double kTurns = 3600.0;
// Seconds: durations, lifetimes, delays.
inline constexpr double kSeconds = 3600.0;
// Particles at once, particles per second, characters of a text, entries of a list.
inline constexpr double kCount = 10000.0;
// Font sizes and heights of a line, in canvas units.
inline constexpr double kFontSize = 1000.0;

}  // namespace spin::bounds
