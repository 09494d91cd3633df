#pragma once
// Command-line views of the configuration tables.
#include <ostream>
#include <string>
#include <vector>

namespace game {

// Prints the parsed rows of the table `name` (e.g. "WeaponTemplate") as an aligned table, a
// header line then one line per row in table order. An unknown name writes a message listing
// the valid names to `err` and answers false.
bool DumpConfigTable(const std::string& name, std::ostream& out, std::ostream& err);

// One line per table: its name and its number of rows.
void PrintConfigSummary(std::ostream& out);

// The fourteen table names in load order.
std::vector<std::string> ConfigTableNames();

}  // namespace game
