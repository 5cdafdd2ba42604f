#pragma once
// The program's own settings (the learner's preferences live in the store).

// Address of the product web site, opened from the toolbar and the login banner.
// A placeholder under the reserved .example domain until the project has its own site.
inline constexpr const char* direccionWeb = "https://pulsaro.tavelko.example/";
// The matching contact address shown in the welcome text and the About window.
inline constexpr const char* correoContacto = "soporte@tavelko.example";
