#pragma once

#include <memory>

namespace eng {

class ActionManager;
class AudioPlayer;
class Director;
class FileLookup;
class HostBridge;
class LoadedAhead;
class PictureDecoder;
class Rasterizer;
class SettingsStore;
class SpareWork;
class Random;
class Scheduler;
class TextureCache;

// The one explicit engine context: director, scheduler, actions, texture cache, audio,
// host bridge and random source. Constructing one makes it current; destroying it restores the
// previous one, so every test builds a fresh context of its own.
class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current context. Calling it with none alive is a programming error.
    static Engine& current();
    static Engine* currentOrNull();

    Director& director() { return *director_; }
    Scheduler& scheduler() { return *scheduler_; }
    ActionManager& actions() { return *actions_; }
    TextureCache& textures() { return *textures_; }
    // Decodes the pictures the texture cache loads after their load returns (worker threads,
    // or the director's spare time in each tick).
    PictureDecoder& pictures() { return *pictures_; }
    // Steps run in what is left of each tick after its frame (see SpareWork).
    SpareWork& spareWork() { return *spareWork_; }
    // What those steps loaded for a coming screen, until the screen takes it.
    LoadedAhead& loadedAhead() { return *loadedAhead_; }
    Random& random() { return *random_; }
    // A recording player until the host installs a real one.
    AudioPlayer& audio() { return *audio_; }
    void setAudio(std::unique_ptr<AudioPlayer> player);
    HostBridge& hostBridge() { return *hostBridge_; }
    // Asset folders and the writable folder; pictures and lists are found through it.
    FileLookup& files() { return *files_; }
    // The persistent store, opened in the writable folder on first use.
    SettingsStore& settings();
    // Drops the open store (the next settings() call opens it again, e.g. after the
    // writable folder changed).
    void closeSettings();
    // The software renderer's pixel engine, shared by the frame and render textures.
    Rasterizer& rasterizer();

  private:
    Engine* previous_ = nullptr;
    std::unique_ptr<Random> random_;
    std::unique_ptr<HostBridge> hostBridge_;
    std::unique_ptr<FileLookup> files_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<Rasterizer> rasterizer_;
    std::unique_ptr<AudioPlayer> audio_;
    std::unique_ptr<PictureDecoder> pictures_;
    std::unique_ptr<TextureCache> textures_;
    // After the texture cache: what is kept ahead may hold its textures.
    std::unique_ptr<LoadedAhead> loadedAhead_;
    std::unique_ptr<SpareWork> spareWork_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<Director> director_;
};

}  // namespace eng
