/*
 * Serializes every GameData table with its writer and stores each result in the given folder under
 * the name it is loaded by.
 */
#include "data/game_data_files.h"

#include "formats/whole_file.h"
#include "platform/paths.h"

namespace client::data {

bool WriteGameDataFiles(const std::string& folder, const GameData& data, std::string* error) {
    // All fourteen files are built before any is written. Walls and projectiles each feed two
    // files, the base and its extension.
    const std::pair<const char*, Bytes> files[] = {
        {kObjectsFileName, WriteObjects(data.items)},
        {kMonstersFileName, WriteMonsters(data.monsters)},
        {kPrefixSuffixFileName, WriteAffixes(data.affixes)},
        {kWallFileName, WriteWalls(data.walls)},
        {kWallExtensionFileName, WriteWallExtensions(data.walls)},
        {kBodyFileName, WriteBodies(data.bodies)},
        {kItemPictureFileName, WriteItemPictures(data.itemPictures)},
        {kProjectileFileName, WriteProjectiles(data.projectiles)},
        {kProjectileExtensionFileName, WriteProjectileExtensions(data.projectiles)},
        {kEffectFileName, WriteEffects(data.effects)},
        {kFloorFileName, WriteFloors(data.floors)},
        {kAnimationFileName, WriteAnimations(data.animations)},
        {kMagicFileName, WriteSpells(data.spells)},
        {kSkillsFileName, WriteSkills(data.skills)},
    };
    for (const auto& [name, bytes] : files) {
        // The first failing file stops the loop; files earlier in the list have already been
        // replaced and stay so.
        if (!formats::ReplaceFile(platform::JoinPath(folder, name), {{bytes.data(), bytes.size()}})) {
            *error = std::string("cannot write ") + name;
            return false;
        }
    }
    return true;
}

}  // namespace client::data
