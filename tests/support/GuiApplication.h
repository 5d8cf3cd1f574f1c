#pragma once

// Tests that draw text (fonts need the font database) call this first: it creates one QGuiApplication
// for the whole test program, on the offscreen platform the test environment selects.
namespace testsupport
{

void EnsureGuiApplication();

} // namespace testsupport
