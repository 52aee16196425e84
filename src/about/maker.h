#pragma once

// The maker's details, shown in the About window and the banner.
namespace zwirnel::maker {

inline constexpr char kCompanyName[] = "KALMIR\u00AE Software GmbH";
inline constexpr char kCopyright[] = "Copyright \u00A9 2026 KALMIR\u00AE Software GmbH";
inline constexpr const char* kAddressLines[] = {"Niederlassung Nord", "Postfach 10 20 30",
                                                "20095 Hamburg, Hamburg", "Deutschland"};
inline constexpr char kCommunityName[] = "KALMIR\u00AE Anwenderforum";
inline constexpr char kCommunityAddress[] = "https://forum.kalmir.example/";
inline constexpr char kHomePage[] = "https://www.kalmir.example/";

}  // namespace zwirnel::maker
