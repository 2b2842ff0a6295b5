#pragma once
// Video playback: a player per view that plays one file address, looping or once. A service
// (engine/Service.h) that makes players; the desktop build cannot decode video yet, so its default
// is NullVideo, whose players take an address, never start and say so once in the log. Loop thread
// only; a player's callbacks run on the loop.

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/Service.h"

class VideoPlayer {
 public:
  virtual ~VideoPlayer() = default;
  virtual void SetSource(const std::filesystem::path& file) = 0;
  virtual const std::filesystem::path& Source() const = 0;  // empty before SetSource
  // Starts the source from its beginning; `onStarted` (may be empty) runs once the first picture
  // shows. False when nothing can start (no source, no playback).
  virtual bool Play(bool loop, std::function<void()> onStarted) = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
};

class Video {
 public:
  Video() = default;
  virtual ~Video();
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;

  virtual std::unique_ptr<VideoPlayer> NewPlayer() = 0;
  virtual bool CanPlay() const = 0;

  static Video& Current() { return Slot().Current(); }
  static ServiceSlot<Video>& Slot();
};

class NullVideo final : public Video {
 public:
  std::unique_ptr<VideoPlayer> NewPlayer() override;
  bool CanPlay() const override { return false; }
};
