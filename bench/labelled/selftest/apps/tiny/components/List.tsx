"use client";
export function List() {
  return <button onClick={() => fetch("/api/items")}>load</button>;
}
