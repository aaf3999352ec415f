// The files of one run, written into a folder whole or not at all.
//
// While a set is open the run holds the folder's lock file, so that two
// runs into one folder take turns and neither touches the other's files.
// Each file is made under a temporary name, deleted on close from its
// making on: the system removes it when the run's handle closes, however
// the run ends (a kill included, since the handles of a process that is
// gone are closed for it). Commit gives each file its name as a second
// name, a link that stays when the temporary goes. Where the folder's file
// system has no links, the file is copied instead to a second temporary,
// marked deleted on close just after its making, renamed and kept once all
// are named; a kill in that moment leaves the copy, which the next run into
// the folder removes. A console interruption that comes while the names are
// given waits until they are all given.
//
// A set replaces the whole set before it: the folder's list of the set
// (set_list_name) names its files, and the files of the list before that
// the new set has not go once it is named, whatever run wrote them. While
// they go the list names them too, so that a run that is killed then leaves
// them to the next.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace panelhost {

class PictureSet {
public:
    // folder is made already; names that are added are file names in it.
    explicit PictureSet(std::string folder);
    ~PictureSet();
    PictureSet(const PictureSet&) = delete;
    PictureSet& operator=(const PictureSet&) = delete;

    // Takes the folder's lock, waiting while another run holds it, and
    // removes temporary files of ours that a run left behind when it could
    // not clean up (its machine or Wine's server went down). False, why
    // saying "cannot write into FOLDER: ...", after a wait of
    // lock_wait_seconds, when the lock file cannot be made, or at once when
    // the run may not write into the folder.
    bool open(std::string& why);

    // Writes bytes under a temporary name, to be called name.
    bool add(const std::string& name, const std::vector<std::uint8_t>& bytes, std::string& why);

    // Gives every file its name, replacing a file of that name, and keeps
    // them, with the set's list; then removes the files of the set before
    // that this one has not. On a failure none is kept: why names the file.
    bool commit(std::string& why);

    static constexpr int lock_wait_seconds = 60;
    static constexpr const char* lock_name = ".panelhost-lock";
    static constexpr const char* temporary_prefix = ".panelhost-partial-";
    static constexpr const char* set_list_name = ".panelhost-set";

private:
    struct File {
        std::string name;
        void* handle;
    };
    std::string folder_;  // ends in a separator
    void* lock_ = nullptr;
    std::vector<File> files_;
};

}  // namespace panelhost
