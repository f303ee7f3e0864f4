import { useEffect, useState } from "react";
import axios from "axios";

export function UserList() {
  const [users, setUsers] = useState<string[]>([]);
  useEffect(() => {
    axios.get("/api/users").then((r) => setUsers(r.data));
  }, []);
  return <ul>{users.map((u) => <li key={u}>{u}</li>)}</ul>;
}
