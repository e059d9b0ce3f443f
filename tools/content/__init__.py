"""Turns the sources in assets/ into the data folder that the game reads."""
