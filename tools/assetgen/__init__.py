"""Placeholder asset pack generator (see README.md)."""
