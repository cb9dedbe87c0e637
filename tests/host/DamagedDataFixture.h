// The real program through the scripted runner on copies of the built game data with entries
// missing, damaged or replaced, and what each run showed and wrote.
#pragma once

#include "ScriptedRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace hosttest {

// Start-up answered (English, no sound) up to the main menu.
inline const std::string kToMainMenu = "50 press 13\n80 press 13\n200 dump main-menu\n";

class DamagedDataRun : public ::testing::Test
{
  protected:
    // The built game data without `entry`, and with `bytes` in its place when given.
    void damage(const std::string& entry, const std::string* bytes = nullptr)
    {
        const std::string dat = folder.path() + "/data/game.dat";
        std::string command = "mkdir -p '" + folder.path() + "/data' && cp '" + gameData() + "' '" +
                              dat + "' && 7z d -bso0 -bsp0 '" + dat + "' '" + entry + "'";
        if (bytes) {
            folder.write("staging/" + entry, *bytes);
            command += " && cd '" + folder.path() + "/staging' && 7z a -t7z -m0=LZMA -ms=off " +
                       "-mf=off -bso0 -bsp0 '" + dat + "' '" + entry + "'";
        }
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // The built game data with `entry` encrypted: listed, but not readable without a password.
    void encrypt(const std::string& entry)
    {
        const std::string bytes = entryOf(entry);
        damage(entry);
        folder.write("locked/" + entry, bytes);
        const std::string command = "cd '" + folder.path() + "/locked' && 7z a -t7z -pSecret " +
                                    "-bso0 -bsp0 '" + folder.path() + "/data/game.dat' '" + entry +
                                    "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // A 7z archive of the files in folder `staged` (below the temporary folder) as game.dat, made
    // with the archiver's `options` (such as "-pSecret").
    void archiveAsGameData(const std::string& staged, const std::string& options)
    {
        const std::string command = "mkdir -p '" + folder.path() + "/data' && rm -f '" +
                                    folder.path() + "/data/game.dat' && cd '" + folder.path() +
                                    "/" + staged + "' && 7z a -t7z " + options + " -bso0 -bsp0 '" +
                                    folder.path() + "/data/game.dat' .";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // The bytes of an entry of the built game data.
    std::string entryOf(const std::string& entry)
    {
        const std::string command = "7z e -so '" + gameData() + "' '" + entry + "' > '" +
                                    folder.path() + "/entry' 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return folder.read("entry");
    }
    // Plays the script on the damaged copy (or the built data when none was made); the status.
    int play(const std::string& name, const std::string& script)
    {
        const std::string out = folder.path() + "/" + name;
        const std::string data = std::ifstream(folder.path() + "/data/game.dat").good()
                                     ? folder.path() + "/data"
                                     : std::string(PH_PROGRAM_FOLDER);
        std::map<std::string, std::string> env = environment;
        env["PH_DATA_DIR"] = data;
        env["PH_REGISTRY"] = out + ".sqlite";
        const testsupport::ScriptedRun run =
            testsupport::runScript(PH_PROGRAM, folder.write(name + ".txt", script), out, env);
        log = run.log;
        return run.status;
    }
    bool logHas(const std::string& text) const { return log.find(text) != std::string::npos; }
    // The picture of a dump of a run, or "" when it was not taken.
    std::string dump(const std::string& run, const std::string& name) const
    {
        return folder.read(run + "/" + name + ".png");
    }
    // The records of a run as its script's "records NAME" wrote them, or "" when not written.
    std::string records(const std::string& run, const std::string& name) const
    {
        return folder.read(run + "/" + name + ".txt");
    }
    static std::string gameData() { return std::string(PH_PROGRAM_FOLDER) + "/game.dat"; }

    testsupport::TempFolder folder;
    std::string log;
    // Further variables set for the program.
    std::map<std::string, std::string> environment;
};

} // namespace hosttest
