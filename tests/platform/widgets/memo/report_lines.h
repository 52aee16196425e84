#pragma once

#include <string>
#include <vector>

namespace zwirnel {

// A report as the log shows it: long paths that wrap, after "/" as often
// as not, between short lines and empty ones.
inline std::vector<std::string> ReportLines(int groups) {
  std::vector<std::string> lines{"", "  Zwirnelsuche",     "   --- Suche Dateien mit gleichem Dateinamen",
                                 "", "Lade Quellenliste.", "Durchsuche Verzeichnisse nach Dateien."};
  for (int group = 0; group < groups; ++group) {
    lines.push_back(" ");
    lines.push_back("<--------- Gleichnamige Dateien gefunden.");
    const std::string name = "bericht_" + std::to_string(group) + ".txt";
    lines.push_back("0: /home/benutzer/Dokumente/Projekte/Archiv/Abteilung_Einkauf/" + name);
    lines.push_back("1: /srv/freigabe/gemeinsam/sicherung/2026/dezember/woche_" + std::to_string(group % 5) + "/tag/" +
                    name);
  }
  lines.push_back(" ");
  lines.push_back("Fertig.");
  return lines;
}

}  // namespace zwirnel
