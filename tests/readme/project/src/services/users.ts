export async function listUsers(): Promise<string[]> {
  const r = await fetch("/api/users");
  return r.json();
}
