#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "background_pieces.h"
#include "platform/files/file_facts.h"
#include "platform/widgets/form.h"
#include "results_model.h"
#include "search/result_groups.h"
#include "trash/trash_session.h"

namespace zwirnel {

// The results window ("Ergebnisse"): every group of the last search as a
// tree table to count, sort, filter, compare and export. It can be resized
// and maximised, stays above the main window and is not modal; it keeps its
// place and size in the settings file. The members' sizes and times are
// looked up in the background once a search has handed its groups over.
class TResultsWindow : public TForm {
 public:
  TResultsWindow();

  // The place of a member in the log: its group's number in the report and
  // its own number; the main window selects its line.
  std::function<void(size_t group, uint32_t member)> OnShowInLog;
  // Asks for the file to export to; none when the user cancels. A file
  // dialog unless a test puts another in its place.
  std::function<std::optional<std::string>()> ChooseExportFile;
  // Asks for the folder whose members "Auswählen" chooses; none when the
  // user cancels.
  std::function<std::optional<std::string>()> ChooseFolder;
  // The run's trash session, shared with the log's menu.
  std::function<TrashSession&()> Trash;

  // A search runs: the results stay and the summary says so.
  void SearchRuns();
  // A search ended with this report, or with none (it found no sources).
  void SearchEnded(const std::optional<ResultGroupsRecorder::Report>& report);
  // Compares the contents of a group of the last search, shown selected.
  void CompareGroup(size_t group);
  // A member of a group of the last search (its group's number and its
  // own) was moved to the trash elsewhere, or found gone: it shows as gone,
  // is no longer chosen, and an undo of the trash puts it back.
  void MemberMovedElsewhere(size_t group, uint32_t member);

  QLabel* Summary;
  QLineEdit* Filter;
  QLineEdit* FolderFilter;
  QSpinBox* LeastSize;
  QComboBox* ContentFilter;
  QComboBox* SortBy;
  QCheckBox* Descending;
  QTreeView* Table;
  QPushButton* Compare;
  QPushButton* StopCompare;
  QProgressBar* Progress;
  QLabel* ProgressText;
  QPushButton* Choose;
  QMenu* ChooseMenu;
  QPushButton* MoveToTrash;
  QPushButton* Undo;
  QPushButton* ShowInFolder;
  QPushButton* Export;

  const ShownResults& Results() const { return results_; }
  ResultsTableModel& Model() { return model_; }
  // Whether sizes and times, and contents, are being learnt.
  bool LookingUp() const { return lookups_.Running(); }
  bool Comparing() const { return comparisons_.Running(); }

 private:
  struct FactsPiece {
    size_t firstMember;
    std::vector<std::optional<FileFacts>> facts;
    // The entries' own facts, as lstat gives them, that a move checks.
    std::vector<std::optional<FileStamp>> stamps;
  };
  struct ContentPiece {
    std::vector<uint32_t> groups;
    std::vector<std::vector<std::optional<uint32_t>>> classes;
    int64_t bytes = 0;
  };

  void BuildControls();
  QWidget* BuildFilterRow();
  QWidget* BuildSortRow();
  QWidget* BuildButtonRow();
  void FormShow();
  void FormHide();

  void ApplyFilterAndOrder();
  void SortByColumn(ResultColumn column, bool descending);
  void SortChosen();
  void ShowSummary();
  void LookUpFacts();
  void TakeFacts(FactsPiece& piece);
  void StartComparing(const std::vector<uint32_t>& groups);
  void ShowProgress(const std::string& state = {});
  void CompareChosen();
  void TakeContents(ContentPiece& piece);
  void ComparisonEnded(bool stopped);
  void ActivateRow(const QModelIndex& index);
  void ExportShown();
  QWidget* BuildActionRow();
  QMenu* BuildChooseMenu();
  void MoveChosenToTrash();
  std::vector<KnownFile> FilesToMove(std::vector<size_t>& members);
  void ShowGone(size_t member);
  void ShowTrashChange();
  void UndoLastMove();
  void ShowFocusedInFileManager();
  void ChooseBy(SelectionRule rule);
  void ChooseBelowFolder();

  ShownResults results_;
  ResultsTableModel model_{results_};
  std::vector<std::optional<FileStamp>> stamps_;
  // The members moved to the trash by their paths, for an undo.
  std::unordered_map<std::string, size_t> moved_;
  ResultFilter filter_;
  bool whole_ = true;
  bool searchRuns_ = false;
  bool searched_ = false;
  int64_t bytesToCompare_ = 0;
  int64_t bytesCompared_ = 0;
  std::chrono::steady_clock::time_point factsShown_{};
  BackgroundPieces<FactsPiece> lookups_;
  BackgroundPieces<ContentPiece> comparisons_;
};

extern TResultsWindow* ResultsWindow;

// Tells the results window that a search runs, for as long as it lives,
// and then hands it the report the recorder took, or none.
class ResultsWhileSearching {
 public:
  ResultsWhileSearching(TResultsWindow& window, ResultGroupsRecorder& record) : window_(window), record_(record) {
    window_.SearchRuns();
  }
  ResultsWhileSearching(const ResultsWhileSearching&) = delete;
  ResultsWhileSearching& operator=(const ResultsWhileSearching&) = delete;
  ~ResultsWhileSearching();

 private:
  TResultsWindow& window_;
  ResultGroupsRecorder& record_;
};

}  // namespace zwirnel
