import type { User } from "pg";
export function Avatar(props: { user: User }) {
  return <img alt={String(props.user)} />;
}
