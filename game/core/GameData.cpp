// placeholder replaced by the game data of the foundation
